#include "platform/speech/ScriptedSpeechService.h"

#include <vector>

#include "platform/speech/ScriptedSpeechClient.h"

namespace speech {

namespace {

class AcceptingAuthenticator : public SpeechAuthenticator {
 public:
  bool canAuthenticate() const override { return true; }
};

}  // namespace

ScriptedSpeechService::~ScriptedSpeechService() = default;

std::unique_ptr<SpeechAuthenticator> ScriptedSpeechService::createTokenAuthenticator(std::string) {
  return std::make_unique<AcceptingAuthenticator>();
}

std::unique_ptr<SpeechClient> ScriptedSpeechService::createClient(SpeechAuthenticator&) {
  return std::make_unique<ScriptedSpeechClient>(*this);
}

int ScriptedSpeechService::deliver(bool final, const std::string& transcript) {
  SpeechResult result;
  result.final = final;
  result.alternatives.push_back({transcript, final ? 0.92 : 0.5});
  SpeechRecognitionEvent event{{result}};
  // A handler may destroy its client (a scene load): deliver to a snapshot that is re-checked.
  std::vector<ScriptedSpeechClient*> listening(clients_.begin(), clients_.end());
  int told = 0;
  for (ScriptedSpeechClient* client : listening) {
    if (!clients_.contains(client) || !client->isListening()) continue;
    client->deliver(event);
    ++told;
  }
  return told;
}

int ScriptedSpeechService::fail(const std::string& message) {
  std::vector<ScriptedSpeechClient*> listening(clients_.begin(), clients_.end());
  int told = 0;
  for (ScriptedSpeechClient* client : listening) {
    if (!clients_.contains(client) || !client->isListening()) continue;
    client->fail(message);
    ++told;
  }
  return told;
}

void ScriptedSpeechService::attach(ScriptedSpeechClient* client) {
  clients_.insert(client);
  latest_ = client;
}

void ScriptedSpeechService::detach(ScriptedSpeechClient* client) {
  clients_.erase(client);
  if (latest_ == client) latest_ = nullptr;
}

void ScriptedSpeechService::received(const AudioData& data) {
  ++blocks_;
  lastPeak_ = data.maxLevel;
}

}  // namespace speech

namespace speech {

void ScriptedSpeechService::note(const std::string& text) {
  if (log_) log_->info("speech: " + text);
}

}  // namespace speech
