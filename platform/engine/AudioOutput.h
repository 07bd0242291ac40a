#pragma once

#include <cstdint>

#include "platform/engine/AudioClip.h"

namespace engine {

using SoundId = std::uint64_t;

// One clip being heard: from its first sample at the moment play() is called, at the clip's
// own rate, until its end (or for ever when it loops) or until stop().
struct Sound {
  AudioClipPtr clip;
  bool loop = false;
  float volume = 1;
};

// Where the playing audio sources are mixed and heard: a sound card, or nothing. Every audio
// source of the engine tells the output, through the engine's service of this type, when it
// starts and stops; the output mixes whatever is playing. Main thread only: an output that
// mixes on an audio thread copies what it needs (clips are shared and never change).
//
//   engine.provide<engine::AudioOutput>(output);
//   SoundId id = output.play({clip, false});
//   output.stop(id);
class AudioOutput {
 public:
  virtual ~AudioOutput() = default;
  virtual SoundId play(const Sound& sound) = 0;
  // A sound that has ended, or an unknown id, is ignored.
  virtual void stop(SoundId id) = 0;
  // The rate at which sounds are heard, or 0 when nothing is (each clip is then taken at its
  // own rate).
  virtual int sampleRate() const { return 0; }
  // How long after the engine clock a sound is heard (an output that buffers ahead of its
  // device); the lip sync reads what is heard then.
  virtual double heardDelaySeconds() const { return 0; }
};

}  // namespace engine
