#include "platform/engine/FrequencyBands.h"

#include <cmath>
#include <cstring>
#include <numbers>

namespace engine {

FrequencyBands::FrequencyBands(std::span<const int> bands) : bands_(bands.begin(), bands.end()) {
  cosines_.reserve(bands_.size() * kWindow);
  sines_.reserve(bands_.size() * kWindow);
  for (int band : bands_) {
    for (int n = 0; n < kWindow; ++n) {
      // Reduced to one turn in integers first, so that every band is as exact as band 1.
      double angle = 2 * std::numbers::pi * ((band * n) % kWindow) / kWindow;
      cosines_.push_back(static_cast<float>(std::cos(angle)));
      sines_.push_back(static_cast<float>(std::sin(angle)));
    }
  }
}

namespace {

// Four floats in one vector register (a GCC and Clang extension): the sums below are written
// with it, since the compiler left to itself shuffles the lanes of plain arrays.
using Lanes = float __attribute__((vector_size(16)));

Lanes load(const float* at) {
  Lanes lanes;
  std::memcpy(&lanes, at, sizeof lanes);
  return lanes;
}

float total(Lanes lanes) {
  return (lanes[0] + lanes[1]) + (lanes[2] + lanes[3]);
}

}  // namespace

// Two vectors of accumulators for each sum, so that the additions do not wait on each other.
void FrequencyBands::magnitudes(const float* samples, std::span<float> out) const {
  for (std::size_t b = 0; b < bands_.size() && b < out.size(); ++b) {
    const float* c = cosines_.data() + b * kWindow;
    const float* s = sines_.data() + b * kWindow;
    Lanes re0{}, re1{}, im0{}, im1{};
    for (int n = 0; n < kWindow; n += 8) {
      Lanes x0 = load(samples + n);
      Lanes x1 = load(samples + n + 4);
      re0 += x0 * load(c + n);
      re1 += x1 * load(c + n + 4);
      im0 += x0 * load(s + n);
      im1 += x1 * load(s + n + 4);
    }
    float r = total(re0 + re1);
    float i = total(im0 + im1);
    out[b] = std::sqrt(r * r + i * i) / kWindow;
  }
}

}  // namespace engine
