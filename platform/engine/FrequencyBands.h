#pragma once

#include <span>
#include <vector>

namespace engine {

// Some bands of the 256-band spectrum of 512 samples, each summed on its own with twiddles
// computed once: a reader keeps one of these and asks for its bands every frame, for a fraction
// of a whole transform.
//
//   static const engine::FrequencyBands bands({10, 20, 30});
//   source.bandMagnitudes(bands, magnitudes);
class FrequencyBands {
 public:
  static constexpr int kWindow = 512;

  explicit FrequencyBands(std::span<const int> bands);

  std::size_t size() const { return bands_.size(); }
  int band(std::size_t i) const { return bands_[i]; }
  // out[i] receives the magnitude |X_k| / 512 of band k = band(i) over the 512 samples.
  void magnitudes(const float* samples512, std::span<float> out) const;

 private:
  // out[g] receives band first + g, for g < G.
  template <std::size_t G>
  void sums(const float* samples512, std::size_t first, float* out) const;

  std::vector<int> bands_;
  // cos and sin of 2 pi k n / 512 for every band k, 512 of each, band after band.
  std::vector<float> cosines_;
  std::vector<float> sines_;
};

}  // namespace engine
