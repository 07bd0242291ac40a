#include "platform/engine/SndfileAudioDecoder.h"

#include <sndfile.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace engine {

namespace {

// Ten minutes at 48 kHz: a header announcing more does not size the buffer beyond it.
constexpr sf_count_t kMaxFrames = 48000 * 600;

struct MemoryStream {
  std::string_view bytes;
  sf_count_t position = 0;
};

sf_count_t memoryLength(void* user) {
  return static_cast<sf_count_t>(static_cast<MemoryStream*>(user)->bytes.size());
}

sf_count_t memorySeek(sf_count_t offset, int whence, void* user) {
  auto* stream = static_cast<MemoryStream*>(user);
  sf_count_t size = static_cast<sf_count_t>(stream->bytes.size());
  sf_count_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? stream->position : size;
  stream->position = std::clamp<sf_count_t>(base + offset, 0, size);
  return stream->position;
}

sf_count_t memoryRead(void* destination, sf_count_t count, void* user) {
  auto* stream = static_cast<MemoryStream*>(user);
  sf_count_t size = static_cast<sf_count_t>(stream->bytes.size());
  sf_count_t n = std::min(count, size - stream->position);
  if (n <= 0) return 0;
  std::memcpy(destination, stream->bytes.data() + stream->position, static_cast<std::size_t>(n));
  stream->position += n;
  return n;
}

sf_count_t memoryWrite(const void*, sf_count_t, void*) {
  return 0;
}

sf_count_t memoryTell(void* user) {
  return static_cast<MemoryStream*>(user)->position;
}

Result<AudioClipPtr> readAll(SNDFILE* file, const SF_INFO& info, std::string name) {
  if (info.channels <= 0 || info.samplerate <= 0) {
    sf_close(file);
    return Error{"audio " + name + ": no channels or sample rate in its header"};
  }
  auto clip = std::make_shared<AudioClip>();
  clip->name = std::move(name);
  clip->sampleRate = info.samplerate;
  clip->channels = info.channels;
  // Sized once from the header's count, with room for the read that finds the end: the count
  // only sizes the buffer, since a truncated file's header promises more than it holds.
  constexpr sf_count_t kBlock = 4096;
  const auto channels = static_cast<std::size_t>(info.channels);
  const sf_count_t announced = std::clamp<sf_count_t>(info.frames, 0, kMaxFrames);
  std::vector<float>& samples = clip->samples;
  samples.resize(static_cast<std::size_t>(announced + kBlock) * channels);
  std::size_t frames = 0;
  while (true) {
    std::size_t room = samples.size() / channels - frames;
    if (room == 0) {
      samples.resize(samples.size() + static_cast<std::size_t>(kBlock) * channels);
      room = static_cast<std::size_t>(kBlock);
    }
    sf_count_t got =
        sf_readf_float(file, samples.data() + frames * channels, static_cast<sf_count_t>(room));
    if (got <= 0) break;
    frames += static_cast<std::size_t>(got);
  }
  samples.resize(frames * channels);
  int error = sf_error(file);
  std::string message = error ? sf_strerror(file) : "";
  sf_close(file);
  if (error) return Error{"audio " + clip->name + ": decoding failed: " + message};
  // A stream cut short or damaged decodes to fewer frames than its header announces.
  if (info.frames > 0 && static_cast<sf_count_t>(clip->frames()) < info.frames) {
    return Error{"audio " + clip->name +
                 ": truncated or corrupt: " + std::to_string(clip->frames()) + " of " +
                 std::to_string(info.frames) + " frames decoded"};
  }
  return AudioClipPtr(clip);
}

std::uint32_t littleEndian32(std::string_view bytes, std::size_t at) {
  std::uint32_t value = 0;
  for (int i = 3; i >= 0; --i)
    value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
  return value;
}

// libsndfile quietly shortens a WAV data chunk to what the file holds; a chunk that runs past
// the end means the file was cut.
bool wavDataCut(std::string_view bytes) {
  if (bytes.size() < 12 || bytes.substr(0, 4) != "RIFF" || bytes.substr(8, 4) != "WAVE")
    return false;
  std::size_t at = 12;
  while (at + 8 <= bytes.size()) {
    std::uint64_t size = littleEndian32(bytes, at + 4);
    if (bytes.substr(at, 4) == "data") return size != 0xffffffffu && at + 8 + size > bytes.size();
    at += 8 + size + (size & 1);
  }
  return false;
}

}  // namespace

Result<AudioClipPtr> SndfileAudioDecoder::decode(std::string_view bytes, std::string name) const {
  if (wavDataCut(bytes))
    return Error{"audio " + name + ": truncated: its data chunk runs past the end of the file"};
  SF_VIRTUAL_IO io{memoryLength, memorySeek, memoryRead, memoryWrite, memoryTell};
  MemoryStream stream{bytes};
  SF_INFO info{};
  SNDFILE* file = sf_open_virtual(&io, SFM_READ, &info, &stream);
  if (!file) return Error{"audio " + name + ": cannot decode: " + sf_strerror(nullptr)};
  return readAll(file, info, std::move(name));
}

const AudioDecoder& platformAudioDecoder() {
  static const SndfileAudioDecoder decoder;
  return decoder;
}

}  // namespace engine
