#pragma once

#include <array>

namespace engine {

// The magnitudes of the 256 frequency bands of 512 samples, |X_k| / 512: a full-scale sine centred
// on a band gives 0.5 there (its energy is split between that band and its mirror), and no input in
// -1..1 gives more than 1, which keeps every band inside 0..1.
void allBandMagnitudes(const float* samples512, std::array<float, 256>& bands);

}  // namespace engine
