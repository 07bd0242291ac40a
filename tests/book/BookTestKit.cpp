#include "tests/book/BookTestKit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace book_test {

namespace {

void put16(std::string& out, std::uint16_t value) {
  out += static_cast<char>(value & 0xff);
  out += static_cast<char>(value >> 8);
}

void put32(std::string& out, std::uint32_t value) {
  put16(out, static_cast<std::uint16_t>(value & 0xffff));
  put16(out, static_cast<std::uint16_t>(value >> 16));
}

}  // namespace

std::string wavBytes(const std::vector<float>& samples, int sampleRate) {
  std::uint32_t dataSize = static_cast<std::uint32_t>(samples.size() * 2);
  std::string out = "RIFF";
  put32(out, 36 + dataSize);
  out += "WAVEfmt ";
  put32(out, 16);
  put16(out, 1);  // PCM
  put16(out, 1);  // mono
  put32(out, static_cast<std::uint32_t>(sampleRate));
  put32(out, static_cast<std::uint32_t>(sampleRate * 2));
  put16(out, 2);
  put16(out, 16);
  out += "data";
  put32(out, dataSize);
  for (float sample : samples) {
    auto value = static_cast<std::int16_t>(std::lround(sample * 32767.0f));
    put16(out, static_cast<std::uint16_t>(value));
  }
  return out;
}

engine::AudioClipPtr sineClip(double frequency, float amplitude, double seconds, int sampleRate) {
  std::vector<float> samples(static_cast<std::size_t>(seconds * sampleRate));
  for (std::size_t i = 0; i < samples.size(); ++i) {
    samples[i] = amplitude * static_cast<float>(std::sin(2 * std::numbers::pi * frequency *
                                                         static_cast<double>(i) / sampleRate));
  }
  auto clip = engine::decodeAudioMemory(wavBytes(samples, sampleRate), "sine");
  EXPECT_TRUE(clip.ok()) << (clip ? "" : clip.error().message);
  return clip ? *clip : nullptr;
}

}  // namespace book_test
