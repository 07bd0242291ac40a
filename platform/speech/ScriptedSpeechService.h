#pragma once

#include <memory>
#include <set>
#include <string>

#include "platform/speech/SpeechClient.h"

namespace speech {

class ScriptedSpeechClient;

// The console's speech service: it accepts any key, counts the audio blocks it is given, and
// delivers the transcripts that the script names to every client that is listening.
//
//   ScriptedSpeechService speech;
//   engine.provide<SpeechService>(speech);
//   speech.deliver(false, "dor de");   // an interim transcript
class ScriptedSpeechService : public SpeechService {
 public:
  ScriptedSpeechService() = default;
  ~ScriptedSpeechService() override;
  ScriptedSpeechService(const ScriptedSpeechService&) = delete;
  ScriptedSpeechService& operator=(const ScriptedSpeechService&) = delete;

  void logTo(engine::Log& log) override { log_ = &log; }
  std::unique_ptr<SpeechAuthenticator> createTokenAuthenticator(std::string apiKey) override;
  std::unique_ptr<SpeechClient> createClient(SpeechAuthenticator& authenticator) override;

  // One result with one alternative; the number of clients that received it.
  int deliver(bool final, const std::string& transcript);
  // A service error reported to every listening client; the number told.
  int fail(const std::string& message);

  int blocksReceived() const { return blocks_; }
  float lastPeak() const { return lastPeak_; }
  // The client created last, while it lives.
  const ScriptedSpeechClient* latestClient() const { return latest_; }

  // Used by the clients.
  void attach(ScriptedSpeechClient* client);
  void detach(ScriptedSpeechClient* client);
  void received(const AudioData& data);
  void note(const std::string& text);

 private:
  std::set<ScriptedSpeechClient*> clients_;
  engine::Log* log_ = nullptr;
  ScriptedSpeechClient* latest_ = nullptr;
  int blocks_ = 0;
  float lastPeak_ = 0;
};

}  // namespace speech
