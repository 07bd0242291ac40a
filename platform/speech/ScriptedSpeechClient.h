#pragma once

#include "platform/speech/SpeechClient.h"

namespace speech {

class ScriptedSpeechService;

// A client of the scripted service: keeps its settings and hands results through.
class ScriptedSpeechClient : public SpeechClient {
 public:
  explicit ScriptedSpeechClient(ScriptedSpeechService& service);
  ~ScriptedSpeechClient() override;
  ScriptedSpeechClient(const ScriptedSpeechClient&) = delete;
  ScriptedSpeechClient& operator=(const ScriptedSpeechClient&) = delete;

  void setServiceUrl(std::string url) override { url_ = std::move(url); }
  void setStreamMultipart(bool multipart) override { multipart_ = multipart; }
  void setOptions(RecognitionOptions options) override { options_ = std::move(options); }
  bool startListening(ResultCallback onResult, SpeakerCallback onSpeaker) override;
  void stopListening() override;
  bool isListening() const override { return listening_; }
  void onListen(const AudioData& data) override;

  const std::string& serviceUrl() const { return url_; }
  bool streamMultipart() const { return multipart_; }
  const RecognitionOptions& options() const { return options_; }
  void deliver(const SpeechRecognitionEvent& event);
  void fail(const std::string& message);

 private:
  ScriptedSpeechService& service_;
  std::string url_;
  bool multipart_ = false;
  RecognitionOptions options_;
  bool listening_ = false;
  ResultCallback onResult_;
  SpeakerCallback onSpeaker_;
};

}  // namespace speech
