#include "platform/audio/SilentAudioOutput.h"

namespace audio {

SoundId SilentAudioOutput::play(const Sound& sound) {
  sounds_[next_] = sound;
  return next_++;
}

}  // namespace audio
