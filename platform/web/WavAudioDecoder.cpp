/*
 * Turns a RIFF/WAVE stream in memory into a clip of interleaved floats. decode() walks the chunks,
 * remembers the format and converts the first data chunk it meets, so the format has to come
 * before the data and whatever follows the data is not read. sample() makes no checks of its own:
 * it relies on supported() having accepted the format and on decode() keeping the offsets within
 * the chunk.
 */
#include "platform/web/WavAudioDecoder.h"

#include <cstdint>
#include <cstring>
#include <optional>

namespace engine {

namespace {

constexpr std::uint16_t kPcm = 1;
constexpr std::uint16_t kFloat = 3;
constexpr std::uint16_t kExtensible = 0xfffe;
// Ten minutes at 48 kHz, as on Linux.
constexpr std::uint64_t kMaxFrames = 48000 * 600;

// Goes from the last byte to the first, so the bytes 44 AC 00 00 give 0xAC44, or 44100. The caller
// makes sure that the bytes are there.
std::uint32_t littleEndian(std::string_view bytes, std::size_t at, int size) {
  std::uint32_t value = 0;
  for (int i = size - 1; i >= 0; --i)
    value = (value << 8) | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
  return value;
}

struct Format {
  std::uint16_t code = 0;
  int channels = 0;
  int sampleRate = 0;
  int bits = 0;
};

std::optional<Format> readFormat(std::string_view chunk) {
  // The byte rate and block size, at offsets 8 to 13, are passed over: decode() works out the
  // frame size from the bits and channels.
  if (chunk.size() < 16) return std::nullopt;
  Format format{static_cast<std::uint16_t>(littleEndian(chunk, 0, 2)),
                static_cast<int>(littleEndian(chunk, 2, 2)),
                static_cast<int>(littleEndian(chunk, 4, 4)),
                static_cast<int>(littleEndian(chunk, 14, 2))};
  // The extensible header names the real format in the first two bytes of its sub-format.
  if (format.code == kExtensible && chunk.size() >= 26)
    format.code = static_cast<std::uint16_t>(littleEndian(chunk, 24, 2));
  return format;
}

float sample(std::string_view data, std::size_t at, const Format& format) {
  // For a 64-bit float the upper four bytes are read first and shifted out again, which leaves the
  // lower four in raw.
  const auto raw = littleEndian(data, at, format.bits / 8);
  if (format.code == kFloat && format.bits == 32) {
    float value;
    // Copies the bit pattern; a cast would convert the integer's value instead.
    std::memcpy(&value, &raw, sizeof value);
    return value;
  }
  if (format.code == kFloat) {
    std::uint64_t bits = littleEndian(data, at + 4, 4);
    bits = (bits << 32) | raw;
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return static_cast<float>(value);
  }
  // 8-bit samples are unsigned with silence at 128: 0 gives -1, 128 gives 0 and 255 about 0.992.
  if (format.bits == 8) return (static_cast<float>(raw) - 128.0f) / 128.0f;
  // Sign-extended from its top bit, then scaled so that full scale negative is -1.
  const int shift = 32 - format.bits;
  // For 16 bits, 0x8000 moves up to 0x80000000 and comes back as -32768, which divided by 32768 is
  // -1.
  const auto value = static_cast<std::int32_t>(raw << shift) >> shift;
  return static_cast<float>(static_cast<double>(value) /
                            static_cast<double>(1u << (format.bits - 1)));
}

// Accepting only whole-byte sizes and at least one channel also keeps decode() from dividing by a
// frame size of zero.
bool supported(const Format& format) {
  if (format.channels <= 0 || format.sampleRate <= 0) return false;
  if (format.code == kPcm)
    return format.bits == 8 || format.bits == 16 || format.bits == 24 || format.bits == 32;
  return format.code == kFloat && (format.bits == 32 || format.bits == 64);
}

}  // namespace

Result<AudioClipPtr> WavAudioDecoder::decode(std::string_view bytes, std::string name) const {
  if (bytes.size() < 12 || bytes.substr(0, 4) != "RIFF" || bytes.substr(8, 4) != "WAVE")
    return Error{"audio " + name + ": cannot decode: not a RIFF/WAVE stream"};
  std::optional<Format> format;
  std::size_t at = 12;
  while (at + 8 <= bytes.size()) {
    const std::string_view id = bytes.substr(at, 4);
    const std::uint64_t size = littleEndian(bytes, at + 4, 4);
    if (id == "fmt ") format = readFormat(bytes.substr(at + 8));
    if (id == "data") {
      // Data cut short is an error, not a shorter clip; the sum is in 64 bits because size is.
      if (at + 8 + size > bytes.size())
        return Error{"audio " + name + ": truncated: its data chunk runs past the end of the file"};
      if (!format || !supported(*format))
        return Error{"audio " + name + ": cannot decode: not a WAV format of this build"};
      const auto frameBytes = static_cast<std::uint64_t>(format->bits / 8 * format->channels);
      // Rounds down to whole frames: 10 bytes of 16-bit stereo, at 4 bytes a frame, give 2 frames.
      // Frames beyond the limit are left out without an error.
      const std::uint64_t frames = std::min(size / frameBytes, kMaxFrames);
      auto clip = std::make_shared<AudioClip>();
      clip->name = std::move(name);
      clip->sampleRate = format->sampleRate;
      clip->channels = format->channels;
      const std::string_view data = bytes.substr(at + 8, size);
      const auto count =
          static_cast<std::size_t>(frames) * static_cast<std::size_t>(format->channels);
      clip->samples.resize(count);
      for (std::size_t i = 0; i < count; ++i)
        clip->samples[i] = sample(data, i * static_cast<std::size_t>(format->bits / 8), *format);
      return AudioClipPtr(clip);
    }
    // Counted in 64 bits: a chunk's size of up to 4 GB would wrap a 32-bit position around.
    const std::uint64_t next = at + 8 + size + (size & 1);
    // Checked before the cast, so the new position always fits a size_t. A 5-byte chunk at 12 has
    // one padding byte, which puts the next at 26.
    if (next > bytes.size()) break;
    at = static_cast<std::size_t>(next);
  }
  return Error{"audio " + name + ": cannot decode: no data chunk"};
}

}  // namespace engine
