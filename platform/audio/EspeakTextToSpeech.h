#pragma once

#include <sys/types.h>

#include <deque>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/engine/AudioOutput.h"
#include "platform/engine/Engine.h"
#include "platform/speech/TextToSpeech.h"

namespace audio {

// Reads aloud with the espeak-ng program's pt-br voice, run as a separate program (the app links
// no speech library) and heard through the engine's audio output. The text is spoken sentence
// by sentence: the first is heard as soon as it is made, the next is made while it plays.
class EspeakTextToSpeech : public speech::TextToSpeech {
 public:
  static constexpr const char* kProgram = "espeak-ng";

  EspeakTextToSpeech(engine::Engine& engine, engine::AudioOutput& output);
  ~EspeakTextToSpeech() override;
  EspeakTextToSpeech(const EspeakTextToSpeech&) = delete;
  EspeakTextToSpeech& operator=(const EspeakTextToSpeech&) = delete;

  void speak(std::string_view text) override;
  void stop() override;
  bool speaking() const override { return !text_.empty(); }
  const std::string& text() const override { return text_; }
  // Whether some of the text has been handed to the audio output yet.
  bool sounding() const { return playing_ != 0; }

  // The sentences of a text in the order they are read.
  static std::vector<std::string> sentences(std::string_view text);

 private:
  void poll();
  void makeNext();
  void collect();
  void playNext();
  void fail(const std::string& why);

  engine::Engine& engine_;
  engine::AudioOutput& output_;
  std::filesystem::path folder_;
  std::string text_;
  std::deque<std::string> toMake_;
  std::deque<engine::AudioClipPtr> made_;
  pid_t child_ = 0;
  std::filesystem::path childFile_;
  int madeCount_ = 0;
  engine::SoundId playing_ = 0;
  double playingUntil_ = 0;
  engine::FramePollerToken poll_;
};

}  // namespace audio
