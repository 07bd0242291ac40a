#pragma once

#include <string>
#include <vector>

#include "platform/speech/TextToSpeech.h"

namespace speech {

// Reads nothing aloud: it keeps every text it was given, so that a console run or a test sees
// what would have been read. A text counts as being read until stop() or the next speak().
class ScriptedTextToSpeech : public TextToSpeech {
 public:
  void speak(std::string_view text) override;
  void stop() override { text_.clear(); }
  bool speaking() const override { return !text_.empty(); }
  const std::string& text() const override { return text_; }

  // Every text given to speak(), oldest first.
  const std::vector<std::string>& read() const { return read_; }

 private:
  std::string text_;
  std::vector<std::string> read_;
};

}  // namespace speech
