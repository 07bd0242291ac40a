#include "platform/speech/ScriptedTextToSpeech.h"

namespace speech {

void ScriptedTextToSpeech::speak(std::string_view text) {
  text_ = text;
  read_.emplace_back(text);
}

}  // namespace speech
