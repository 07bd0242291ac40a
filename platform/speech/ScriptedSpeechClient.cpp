#include "platform/speech/ScriptedSpeechClient.h"

#include "platform/speech/ScriptedSpeechService.h"

namespace speech {

ScriptedSpeechClient::ScriptedSpeechClient(ScriptedSpeechService& service) : service_(service) {
  service_.attach(this);
}

ScriptedSpeechClient::~ScriptedSpeechClient() {
  service_.detach(this);
}

bool ScriptedSpeechClient::startListening(ResultCallback onResult, SpeakerCallback onSpeaker) {
  if (listening_) return false;
  onResult_ = std::move(onResult);
  onSpeaker_ = std::move(onSpeaker);
  listening_ = true;
  service_.note("listening, model " + options_.model);
  return true;
}

void ScriptedSpeechClient::stopListening() {
  if (listening_) service_.note("stopped listening");
  listening_ = false;
}

void ScriptedSpeechClient::onListen(const AudioData& data) {
  if (listening_) service_.received(data);
}

void ScriptedSpeechClient::deliver(const SpeechRecognitionEvent& event) {
  if (listening_ && onResult_) onResult_(event);
}

void ScriptedSpeechClient::fail(const std::string& message) {
  if (listening_ && options_.onError) options_.onError(message);
}

}  // namespace speech
