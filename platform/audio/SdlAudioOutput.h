#pragma once

#include <chrono>
#include <cstdint>
#include <vector>

#include "platform/audio/AudioMixer.h"
#include "platform/engine/AudioOutput.h"
#include "platform/engine/FramePoller.h"

namespace engine {
class Engine;
}

namespace audio {

// The sound card through SDL2. Once a frame, on the main thread, the sounds that played during
// the frame's stretch of engine time are mixed at the device's rate and queued to the device,
// so what is heard follows the engine clock exactly, and a script run faster than real time
// (the console with SDL's disk driver) queues the same samples, only sooner.
//
//   SdlAudioOutput output(engine);             // SDL's audio subsystem, for its lifetime
//   engine.provide<engine::AudioOutput>(output);
//
// With a latency bound (a window run in real time), mixed audio that would queue beyond it is
// dropped rather than heard late.
class SdlAudioOutput : public engine::AudioOutput {
 public:
  struct Options {
    int rate = 48000;
    int channels = 2;
    std::chrono::milliseconds latency{0};  // 0: queue everything
  };

  SdlAudioOutput(engine::Engine& engine, Options options);
  explicit SdlAudioOutput(engine::Engine& engine) : SdlAudioOutput(engine, Options{}) {}
  ~SdlAudioOutput() override;
  SdlAudioOutput(const SdlAudioOutput&) = delete;
  SdlAudioOutput& operator=(const SdlAudioOutput&) = delete;

  engine::SoundId play(const engine::Sound& sound) override;
  void stop(engine::SoundId id) override { mixer_.remove(id); }
  int sampleRate() const override { return device_ ? mixer_.rate() : 0; }

  // False when there is no output device (the line saying why is in the log).
  bool isOpen() const { return device_ != 0; }
  // Mixes and queues the engine time since the last call; the engine calls it every frame.
  void pump();
  // Seconds of sound queued and not yet taken by the device.
  double queuedSeconds() const;
  // Waits, in real time and at most `limit`, until the device has played what was queued.
  void drain(std::chrono::milliseconds limit);
  // A paused device takes nothing from the queue (it plays silence); what is queued meanwhile
  // is heard once it goes on, with no gap however slowly it was queued.
  void setPaused(bool paused);

 private:
  std::int64_t frameNow() const;

  engine::Engine& engine_;
  Options options_;
  bool audio_ = false;
  std::uint32_t device_ = 0;
  AudioMixer mixer_;
  engine::SoundId next_ = 1;
  std::int64_t mixedUntil_ = 0;
  std::vector<float> buffer_;
  engine::FramePollerToken poller_;
};

}  // namespace audio
