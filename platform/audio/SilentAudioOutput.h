#pragma once

#include <map>

#include "platform/engine/AudioOutput.h"

namespace audio {

// The console's output: nothing is heard; it keeps the sounds started and not stopped, so that
// a test can see what a person would be hearing.
class SilentAudioOutput : public engine::AudioOutput {
 public:
  engine::SoundId play(const engine::Sound& sound) override;
  void stop(engine::SoundId id) override { sounds_.erase(id); }

  // Sounds started and not stopped (a sound that reached its end stays here).
  const std::map<engine::SoundId, engine::Sound>& sounds() const { return sounds_; }

 private:
  std::map<engine::SoundId, engine::Sound> sounds_;
  engine::SoundId next_ = 1;
};

}  // namespace audio
