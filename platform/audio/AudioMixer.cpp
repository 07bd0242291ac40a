#include "platform/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>

namespace audio {

void AudioMixer::add(std::uint64_t id, engine::AudioClipPtr clip, bool loop, float volume,
                     std::int64_t startFrame) {
  if (!clip || clip->frames() == 0 || clip->sampleRate <= 0) return;
  voices_[id] = {std::move(clip), loop, volume, startFrame};
}

void AudioMixer::mix(std::int64_t from, std::span<float> out) {
  std::fill(out.begin(), out.end(), 0.0f);
  const auto count = static_cast<std::int64_t>(out.size() / channels_);
  for (auto it = voices_.begin(); it != voices_.end();) {
    const Voice& v = it->second;
    const double step = static_cast<double>(v.clip->sampleRate) / rate_;
    const double length = static_cast<double>(v.clip->frames());
    bool ended = false;
    for (std::int64_t i = 0; i < count; ++i) {
      const std::int64_t played = from + i - v.start;
      if (played < 0) continue;
      const double frame = static_cast<double>(played) * step;
      if (!v.loop && frame >= length) {
        ended = true;
        break;
      }
      const double at = v.loop ? std::fmod(frame, length) : frame;
      for (int c = 0; c < channels_; ++c)
        out[static_cast<std::size_t>(i * channels_ + c)] +=
            v.volume * engine::sampleAt(*v.clip, at, c, v.loop);
    }
    it = ended ? voices_.erase(it) : std::next(it);
  }
  for (float& s : out)
    s = std::clamp(s, -1.0f, 1.0f);
}

}  // namespace audio
