#pragma once

#include <numeric>
#include <vector>

#include "platform/engine/FrequencyBands.h"

// Every one of the 256 bands of 512 samples, in order: the whole spectrum, for the tests that
// look at all of it.
inline const engine::FrequencyBands& allBands() {
  static const engine::FrequencyBands all = [] {
    std::vector<int> numbers(engine::FrequencyBands::kWindow / 2);
    std::iota(numbers.begin(), numbers.end(), 0);
    return engine::FrequencyBands(numbers);
  }();
  return all;
}
