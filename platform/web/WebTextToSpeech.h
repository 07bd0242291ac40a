#pragma once

#include <string>

#include "platform/engine/Log.h"
#include "platform/speech/TextToSpeech.h"

namespace speech {

// Reads aloud with the browser's speech synthesis in Brazilian Portuguese
// (WebTextToSpeech.js). Where the page has none, a speak() writes one error line and reads
// nothing.
class WebTextToSpeech : public TextToSpeech {
 public:
  explicit WebTextToSpeech(engine::Log& log) : log_(log) {}
  ~WebTextToSpeech() override { stop(); }

  void speak(std::string_view text) override;
  void stop() override;
  bool speaking() const override;
  const std::string& text() const override;

 private:
  engine::Log& log_;
  // What was last given to speak(): shown while the page still reads it.
  std::string text_;
};

}  // namespace speech
