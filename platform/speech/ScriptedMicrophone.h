#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/AudioClip.h"
#include "platform/engine/FramePoller.h"
#include "platform/speech/Microphone.h"

namespace engine {
class Engine;
}

namespace speech {

// The console's microphone: present, absent or lost as the script says, and writing along the
// engine clock either silence or the samples of a sound file (its channel 0, looped).
//
//   ScriptedMicrophone mic(engine);      // present, silent
//   mic.feed(clip);                      // speak this
//   mic.lose();                          // disconnected now
class ScriptedMicrophone : public Microphone {
 public:
  explicit ScriptedMicrophone(engine::Engine& engine);

  void setPresent(bool present);
  void lose();
  // What the microphone hears from now on; nullptr for silence.
  void feed(engine::AudioClipPtr source) { source_ = std::move(source); }

  std::vector<std::string> devices() const override;
  std::shared_ptr<engine::AudioClip> start(const std::string& device, bool loop, int lengthSeconds,
                                           int frequency) override;
  void end(const std::string& device) override;
  bool isRecording(const std::string& device) const override;
  std::size_t position(const std::string& device) const override;

 private:
  std::size_t framesHeard() const;
  void write();

  engine::Engine& engine_;
  bool present_ = true;
  bool recording_ = false;
  bool loop_ = false;
  int frequency_ = 0;
  double startedAt_ = 0;
  std::size_t written_ = 0;
  std::shared_ptr<engine::AudioClip> clip_;
  engine::AudioClipPtr source_;
  engine::FramePollerToken poller_;
};

}  // namespace speech
