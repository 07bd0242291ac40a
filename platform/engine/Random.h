#pragma once

#include <cstdint>
#include <random>

namespace engine {

// The engine's seeded random source.
class Random {
 public:
  explicit Random(std::uint64_t seed = 1) : generator_(seed) {}
  void seed(std::uint64_t seed) { generator_.seed(seed); }
  // A uniformly distributed integer from minInclusive to maxExclusive - 1.
  int range(int minInclusive, int maxExclusive);

 private:
  std::mt19937_64 generator_;
};

}  // namespace engine
