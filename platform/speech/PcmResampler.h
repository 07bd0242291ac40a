#pragma once

#include <cstddef>
#include <memory>
#include <string>

namespace speech {

// Mono samples of one rate to 16-bit little-endian PCM of another, block after block, keeping
// what a block leaves over for the next. SDL's audio stream on Linux; the browser build, without
// SDL, interpolates (platform/web/PcmResampler.cpp).
class PcmResampler {
 public:
  PcmResampler(int fromRate, int toRate);
  ~PcmResampler();
  PcmResampler(const PcmResampler&) = delete;
  PcmResampler& operator=(const PcmResampler&) = delete;

  // False when the rates cannot be converted; convert() then gives nothing.
  bool ok() const;
  int fromRate() const { return fromRate_; }
  // The PCM that the samples so far make, past what earlier calls gave.
  std::string convert(const float* samples, std::size_t count);

 private:
  struct State;
  int fromRate_;
  std::unique_ptr<State> state_;
};

}  // namespace speech
