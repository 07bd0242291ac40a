#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/AudioClip.h"
#include "platform/engine/Log.h"

namespace speech {

struct SpeechAlternative {
  std::string transcript;
  double confidence = 0;
};

struct KeywordResult {
  std::string normalizedText;
  double confidence = 0;
  double startTime = 0;
  double endTime = 0;
};

struct WordAlternative {
  std::string word;
  double confidence = 0;
};

struct WordAlternativeResults {
  double startTime = 0;
  double endTime = 0;
  std::vector<WordAlternative> alternatives;
};

struct SpeechResult {
  bool final = false;
  std::vector<SpeechAlternative> alternatives;
  std::map<std::string, std::vector<KeywordResult>> keywordsResult;
  std::vector<WordAlternativeResults> wordAlternatives;
};

struct SpeechRecognitionEvent {
  std::vector<SpeechResult> results;
};

struct SpeakerLabel {
  double from = 0;
  double to = 0;
  int speaker = 0;
  double confidence = 0;
};

struct SpeakerLabelsEvent {
  std::vector<SpeakerLabel> labels;
};

// What a streaming recognition is asked to do.
struct RecognitionOptions {
  std::string model;
  int maxAlternatives = 0;
  bool detectSilence = false;
  bool wordConfidence = false;
  bool timestamps = false;
  float silenceThreshold = 0;
  bool interimResults = false;
  int inactivityTimeout = 0;  // -1: none
  bool profanityFilter = true;
  bool smartFormatting = false;
  bool speakerLabels = false;
  std::optional<float> wordAlternativesThreshold;
  std::optional<float> endOfPhraseSilenceTime;
  std::function<void(const std::string&)> onError;
};

// One block of microphone audio and its peak level.
struct AudioData {
  engine::AudioClipPtr clip;
  float maxLevel = 0;
};

// Authenticates by API key; it may need time before it can.
class SpeechAuthenticator {
 public:
  virtual ~SpeechAuthenticator() = default;
  virtual bool canAuthenticate() const = 0;
};

// A streaming speech-to-text client. Every callback arrives on the engine's main thread.
class SpeechClient {
 public:
  using ResultCallback = std::function<void(const SpeechRecognitionEvent&)>;
  using SpeakerCallback = std::function<void(const SpeakerLabelsEvent&)>;

  virtual ~SpeechClient() = default;
  virtual void setServiceUrl(std::string url) = 0;
  virtual void setStreamMultipart(bool multipart) = 0;
  virtual void setOptions(RecognitionOptions options) = 0;
  virtual bool startListening(ResultCallback onResult, SpeakerCallback onSpeaker) = 0;
  // Results the service sends for what it was given before the stop still arrive, until it
  // closes the session.
  virtual void stopListening() = 0;
  virtual bool isListening() const = 0;
  // Accepts a block of audio while listening.
  virtual void onListen(const AudioData& data) = 0;
};

// Makes authenticators and clients; the front end provides one.
class SpeechService {
 public:
  virtual ~SpeechService() = default;
  // Where the client library writes its own diagnostics.
  virtual void logTo(engine::Log& log) = 0;
  virtual std::unique_ptr<SpeechAuthenticator> createTokenAuthenticator(std::string apiKey) = 0;
  virtual std::unique_ptr<SpeechClient> createClient(SpeechAuthenticator& authenticator) = 0;
};

}  // namespace speech
