/*
 * Passes text to the page's speech functions and keeps a copy, which text() returns while the page
 * reports that it is speaking.
 */
#include "platform/web/WebTextToSpeech.h"

extern "C" {
int saude_tts_speak(const char* text);
void saude_tts_stop();
int saude_tts_speaking();
}

namespace speech {

namespace {
// text() returns a reference, so its empty answer has to outlive the call.
const std::string kNone;
}

void WebTextToSpeech::speak(std::string_view text) {
  text_ = text;
  if (saude_tts_speak(text_.c_str()) != 0) return;
  text_.clear();
  log_.error("read aloud: this page has no speech synthesis");
}

void WebTextToSpeech::stop() {
  saude_tts_stop();
  text_.clear();
}

bool WebTextToSpeech::speaking() const {
  return saude_tts_speaking() != 0;
}

const std::string& WebTextToSpeech::text() const {
  return speaking() ? text_ : kNone;
}

}  // namespace speech
