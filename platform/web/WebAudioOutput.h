#pragma once

#include <cstdint>
#include <span>

#include "platform/audio/AudioMixer.h"
#include "platform/engine/AudioOutput.h"

namespace engine {
class Engine;
}

namespace audio {

// The page's sound through Web Audio: an AudioContext whose ScriptProcessorNode callback, on
// the page's one thread, pulls the mix of the engine time that has passed and not been heard.
// Sounds start at the engine clock's frame, as on the sound card's output, so what is heard is
// the engine clock's sound a short, measured delay later (heardDelaySeconds), which the lip sync
// takes into account. Browsers start a context's sound only after a gesture: the context is
// resumed by the page's first touch, click or key; the engine time before that is not heard.
//
//   WebAudioOutput output(engine);
//   engine.provide<engine::AudioOutput>(output);
class WebAudioOutput : public engine::AudioOutput {
 public:
  // Frames the callback asks for at a time (at 48 kHz, 43 ms).
  static constexpr int kBufferFrames = 2048;

  // Opens the page's context; without Web Audio (node) nothing is heard and the log says so.
  explicit WebAudioOutput(engine::Engine& engine);
  // Without a context: the mix is only pulled by the caller (the tests).
  WebAudioOutput(engine::Engine& engine, int rate, int channels);
  ~WebAudioOutput() override;
  WebAudioOutput(const WebAudioOutput&) = delete;
  WebAudioOutput& operator=(const WebAudioOutput&) = delete;

  engine::SoundId play(const engine::Sound& sound) override;
  void stop(engine::SoundId id) override { mixer_.remove(id); }
  int sampleRate() const override { return open_ ? mixer_.rate() : 0; }
  double heardDelaySeconds() const override { return delay_; }

  bool isOpen() const { return open_; }
  int channels() const { return mixer_.channels(); }
  // Fills `out` (interleaved frames) with the next stretch of engine time that has passed, to be
  // heard `aheadSeconds` from now. While less than a buffer of engine time is waiting (the engine
  // fell behind the sound card), it is silence and the waiting time grows; more than a little
  // beyond a buffer waiting (the context was suspended) is dropped.
  void pull(std::span<float> out, double aheadSeconds);

 private:
  std::int64_t frameNow() const;

  engine::Engine& engine_;
  AudioMixer mixer_;
  bool open_ = false;
  engine::SoundId next_ = 1;
  // The first engine frame not yet mixed.
  std::int64_t mixedUntil_ = 0;
  double delay_ = 0;
};

}  // namespace audio
