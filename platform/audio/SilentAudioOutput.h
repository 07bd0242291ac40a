#pragma once

#include <map>

#include "platform/audio/AudioOutput.h"

namespace audio {

// The console's output: nothing is heard; it keeps the sounds started and not stopped, so that
// a test can see what a person would be hearing.
class SilentAudioOutput : public AudioOutput {
 public:
  SoundId play(const Sound& sound) override;
  void stop(SoundId id) override { sounds_.erase(id); }

  // Sounds started and not stopped (a sound that reached its end stays here).
  const std::map<SoundId, Sound>& sounds() const { return sounds_; }

 private:
  std::map<SoundId, Sound> sounds_;
  SoundId next_ = 1;
};

}  // namespace audio
