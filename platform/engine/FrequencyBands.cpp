#include "platform/engine/FrequencyBands.h"

#include <algorithm>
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

// Up to three bands summed in one pass over the samples, which are then loaded once for all
// of them; two vectors of accumulators for each sum, so that the additions do not wait on each
// other (twelve for three bands, which still fit the registers).
template <std::size_t G>
void FrequencyBands::sums(const float* samples, std::size_t first, float* out) const {
  const float* c[G];
  const float* s[G];
  for (std::size_t g = 0; g < G; ++g) {
    c[g] = cosines_.data() + (first + g) * kWindow;
    s[g] = sines_.data() + (first + g) * kWindow;
  }
  Lanes re0[G]{}, re1[G]{}, im0[G]{}, im1[G]{};
  for (int n = 0; n < kWindow; n += 8) {
    const Lanes x0 = load(samples + n);
    const Lanes x1 = load(samples + n + 4);
    for (std::size_t g = 0; g < G; ++g) {
      re0[g] += x0 * load(c[g] + n);
      re1[g] += x1 * load(c[g] + n + 4);
      im0[g] += x0 * load(s[g] + n);
      im1[g] += x1 * load(s[g] + n + 4);
    }
  }
  for (std::size_t g = 0; g < G; ++g) {
    const float r = total(re0[g] + re1[g]);
    const float i = total(im0[g] + im1[g]);
    out[g] = std::sqrt(r * r + i * i) / kWindow;
  }
}

void FrequencyBands::magnitudes(const float* samples, std::span<float> out) const {
  const std::size_t count = std::min(bands_.size(), out.size());
  std::size_t b = 0;
  for (; b + 3 <= count; b += 3)
    sums<3>(samples, b, out.data() + b);
  if (count - b == 2) sums<2>(samples, b, out.data() + b);
  if (count - b == 1) sums<1>(samples, b, out.data() + b);
}

}  // namespace engine
