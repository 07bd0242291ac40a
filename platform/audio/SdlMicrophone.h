#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/AudioClip.h"
#include "platform/engine/FramePoller.h"
#include "platform/speech/Microphone.h"
#include "platform/speech/RecordingClip.h"

namespace engine {
class Engine;
}

namespace audio {

// The computer's microphone through SDL2: a capture device opened at the rate and (mono)
// layout the caller asks for, SDL converting from whatever the hardware gives. Once a frame
// the captured samples are copied into the clip on the main thread, so the clip is never
// written from SDL's audio thread. A device that goes away stops recording.
//
//   SdlMicrophone microphone(engine);          // SDL's audio subsystem, for its lifetime
//   engine.provide<speech::Microphone>(microphone);
class SdlMicrophone : public speech::Microphone {
 public:
  explicit SdlMicrophone(engine::Engine& engine);
  ~SdlMicrophone() override;
  SdlMicrophone(const SdlMicrophone&) = delete;
  SdlMicrophone& operator=(const SdlMicrophone&) = delete;

  std::vector<std::string> devices() const override;
  std::shared_ptr<engine::AudioClip> start(const std::string& device, bool loop, int lengthSeconds,
                                           int frequency) override;
  void end(const std::string& device) override;
  bool isRecording(const std::string& device) const override;
  std::size_t position(const std::string& device) const override;

  // Copies what the device captured since the last call into the clip; the engine calls it
  // every frame.
  void pump();

 private:
  void close();

  engine::Engine& engine_;
  bool audio_ = false;
  std::uint32_t device_ = 0;
  speech::RecordingClip recording_;
  std::vector<float> buffer_;
  engine::FramePollerToken poller_;
};

}  // namespace audio
