#include "platform/speech/PcmResampler.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace speech {

// Linear interpolation between neighbouring samples: speech for a recogniser, not music.
struct PcmResampler::State {
  // Input samples per output sample; 0 when the rates cannot be converted.
  double step = 0;
  // The last sample of the block before, and where the next output falls after it, in input
  // samples.
  float previous = 0;
  double position = 0;
};

PcmResampler::PcmResampler(int fromRate, int toRate)
    : fromRate_(fromRate), state_(std::make_unique<State>()) {
  if (fromRate > 0 && toRate > 0) state_->step = static_cast<double>(fromRate) / toRate;
}

PcmResampler::~PcmResampler() = default;

bool PcmResampler::ok() const {
  return state_->step > 0;
}

std::string PcmResampler::convert(const float* samples, std::size_t count) {
  std::string out;
  if (!ok() || count == 0) return out;
  State& s = *state_;
  // Position 0 is the previous block's last sample, position i + 1 this block's sample i.
  for (; s.position <= static_cast<double>(count); s.position += s.step) {
    const auto at = static_cast<std::size_t>(s.position);
    const float before = at == 0 ? s.previous : samples[at - 1];
    const float after = at < count ? samples[at] : before;
    const double part = s.position - static_cast<double>(at);
    const double value = std::clamp(before + (after - before) * part, -1.0, 1.0);
    const auto pcm = static_cast<std::int16_t>(std::lround(value * 32767));
    out.push_back(static_cast<char>(pcm & 0xFF));
    out.push_back(static_cast<char>((pcm >> 8) & 0xFF));
  }
  s.position -= static_cast<double>(count);
  s.previous = samples[count - 1];
  return out;
}

}  // namespace speech
