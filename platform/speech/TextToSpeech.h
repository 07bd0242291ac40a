#pragma once

#include <string>
#include <string_view>

namespace speech {

// Reads texts aloud in Brazilian Portuguese through the audio output. Main thread only; one text
// at a time.
//
//   tts.speak("Seu IMC é 22,5.");
//   if (tts.speaking()) tts.stop();
class TextToSpeech {
 public:
  virtual ~TextToSpeech() = default;
  // Stops what is being read and starts reading text.
  virtual void speak(std::string_view text) = 0;
  virtual void stop() = 0;
  // From speak() until the last word has been heard or stop().
  virtual bool speaking() const = 0;
  // The text being read, empty when none.
  virtual const std::string& text() const = 0;
};

}  // namespace speech
