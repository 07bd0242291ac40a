#pragma once

#include <cstdint>
#include <map>
#include <span>

#include "platform/engine/AudioClip.h"

namespace audio {

// Sums the sounds that play into frames of one output rate and channel count. A sound starts
// at an output frame index; its clip is resampled by linear interpolation, scaled by its
// volume, looped or ended. The result is clamped to -1..1.
//
//   AudioMixer mixer(48000, 2);
//   mixer.add(1, clip, false, 1.0f, 0);
//   mixer.mix(0, frames, out);        // out holds frames * 2 floats
class AudioMixer {
 public:
  AudioMixer(int rate, int channels) : rate_(rate), channels_(channels) {}
  AudioMixer& operator=(AudioMixer&&) = default;

  int rate() const { return rate_; }
  int channels() const { return channels_; }
  void add(std::uint64_t id, engine::AudioClipPtr clip, bool loop, float volume,
           std::int64_t startFrame);
  void remove(std::uint64_t id) { voices_.erase(id); }
  bool empty() const { return voices_.empty(); }
  // Output frames [from, from + out.size() / channels): overwritten with the mix. Sounds that
  // have ended by then are forgotten.
  void mix(std::int64_t from, std::span<float> out);

 private:
  struct Voice {
    engine::AudioClipPtr clip;
    bool loop = false;
    float volume = 1;
    std::int64_t start = 0;
  };

  int rate_;
  int channels_;
  std::map<std::uint64_t, Voice> voices_;
};

}  // namespace audio
