/*
 * Builds small WAV streams in memory and hands them to engine::decodeAudioMemory, checking the
 * samples of whole streams and the errors for damaged ones. The helpers write header and sample
 * words byte by byte, so the streams don't depend on the machine's byte order.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/engine/AudioClip.h"

namespace {

// Appends the low bytes of value, lowest first, as WAV stores numbers: 22050 (0x5622) in 4 bytes
// is 22 56 00 00. Asking for more than 4 would shift past the 32-bit value.
void put(std::string& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i)
    out += static_cast<char>((value >> (8 * i)) & 0xff);
}

// A WAV stream of the given format tag and sample words, each `bits` wide.
std::string wav(std::uint16_t format, int bits, int channels,
                const std::vector<std::uint32_t>& words) {
  const int bytes = bits / 8;
  std::string data;
  for (std::uint32_t word : words)
    put(data, word, bytes);
  std::string out = "RIFF";
  // The RIFF size leaves out its own first 8 bytes: 4 for "WAVE", 24 for the fmt chunk and 8 for
  // the data header make 36.
  put(out, static_cast<std::uint32_t>(36 + data.size()), 4);
  out += "WAVEfmt ";
  put(out, 16, 4);
  put(out, format, 2);
  put(out, static_cast<std::uint32_t>(channels), 2);
  put(out, 22050, 4);
  put(out, static_cast<std::uint32_t>(22050 * bytes * channels), 4);
  put(out, static_cast<std::uint32_t>(bytes * channels), 2);
  put(out, static_cast<std::uint32_t>(bits), 2);
  out += "data";
  put(out, static_cast<std::uint32_t>(data.size()), 4);
  return out + data;
}

std::uint32_t floatWord(float value) {
  std::uint32_t word;
  std::memcpy(&word, &value, sizeof word);
  return word;
}

// Each build's decoder (libsndfile on Linux, the browser build's own) gives the same samples.
TEST(WavDecoding, IntegerAndFloatSamplesScaleToMinusOneToOne) {
  struct Case {
    const char* name;
    std::string bytes;
    std::vector<float> samples;
  };
  // Eight-bit samples are unsigned around 128, so 192 gives 64/128 = 0.5; wider integers are
  // signed, so 0xc000 gives -16384/32768 = -0.5. These fractions are exact in a float, which lets
  // the vectors be compared with equality.
  const Case cases[] = {
      {"u8", wav(1, 8, 1, {0, 128, 192}), {-1.0f, 0.0f, 0.5f}},
      {"s16", wav(1, 16, 2, {0x8000, 0x4000, 0, 0xc000}), {-1.0f, 0.5f, 0.0f, -0.5f}},
      {"s24", wav(1, 24, 1, {0x800000, 0x200000}), {-1.0f, 0.25f}},
      {"s32", wav(1, 32, 1, {0x80000000u, 0x40000000}), {-1.0f, 0.5f}},
      {"f32", wav(3, 32, 1, {floatWord(0.125f), floatWord(-0.75f)}), {0.125f, -0.75f}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto clip = engine::decodeAudioMemory(c.bytes, c.name);
    ASSERT_TRUE(clip.ok()) << clip.error().message;
    EXPECT_EQ((*clip)->sampleRate, 22050);
    EXPECT_EQ((*clip)->samples, c.samples);
  }
  auto stereo = engine::decodeAudioMemory(cases[1].bytes, "s16");
  ASSERT_TRUE(stereo.ok());
  EXPECT_EQ((*stereo)->channels, 2);
  EXPECT_EQ((*stereo)->frames(), 2u);
}

TEST(WavDecoding, ADataChunkCutShortIsRefusedWithItsName) {
  std::string bytes = wav(1, 16, 1, {1, 2, 3, 4});
  // The header still declares 8 data bytes, of which 5 are left.
  bytes.resize(bytes.size() - 3);
  auto clip = engine::decodeAudioMemory(bytes, "cortado");
  ASSERT_FALSE(clip.ok());
  EXPECT_EQ(clip.error().message,
            "audio cortado: truncated: its data chunk runs past the end of the file");
}

// A chunk that claims nearly 4 GB: counted in 32 bits (the browser build's size_t), the position
// after it would wrap around to the chunk itself, over and over.
TEST(WavDecoding, AChunkSizedPastTheEndIsRefusedNotWrappedAround) {
  std::string bytes = "RIFF";
  put(bytes, 0xfffffff8u, 4);
  bytes += "WAVELIST";
  // The LIST body starts at offset 20, and 20 + 0xfffffff8 in 32 bits is 12, where LIST itself
  // starts.
  put(bytes, 0xfffffff8u, 4);
  bytes += "RIFF";
  auto clip = engine::decodeAudioMemory(bytes, "enorme");
  ASSERT_FALSE(clip.ok());
  EXPECT_EQ(clip.error().message.rfind("audio enorme: ", 0), 0u) << clip.error().message;
}

}  // namespace
