/*
 * Files each started sound under a fresh id, counting from 1.
 */
#include "platform/audio/SilentAudioOutput.h"

namespace audio {

engine::SoundId SilentAudioOutput::play(const engine::Sound& sound) {
  sounds_[next_] = sound;
  return next_++;
}

}  // namespace audio
