/*
 * Decodes an MPEG stream from memory into one clip of interleaved float samples. openHandle()
 * connects libmpg123 to the bytes through a read and a seek callback; decode() then holds the
 * output to the stream's own rate and channel count, reads it block by block and compares the
 * result with the announced length. The handle keeps a pointer to the MemoryStream, which
 * therefore has to be declared first and outlive it.
 */
#include "platform/web/Mpg123AudioDecoder.h"

#include <mpg123.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace engine {

namespace {

// Ten minutes at 48 kHz: a header announcing more does not size the buffer beyond it.
constexpr off_t kMaxFrames = 48000 * 600;
constexpr std::size_t kBlockFrames = 4096;

struct MemoryStream {
  std::string_view bytes;
  off_t position = 0;
};

// Gives fewer bytes than asked for near the end, and 0 at the end, which libmpg123 takes as the
// end of the file.
mpg123_ssize_t memoryRead(void* user, void* destination, std::size_t count) {
  auto* stream = static_cast<MemoryStream*>(user);
  const auto size = static_cast<off_t>(stream->bytes.size());
  const auto n = std::min(static_cast<off_t>(count), size - stream->position);
  if (n <= 0) return 0;
  std::memcpy(destination, stream->bytes.data() + stream->position, static_cast<std::size_t>(n));
  stream->position += n;
  return static_cast<mpg123_ssize_t>(n);
}

// The position is kept within 0 and the size, so memoryRead() never starts outside the bytes. With
// 100 bytes, an offset of -30 from the end gives 70 and one of 20 gives 100.
off_t memorySeek(void* user, off_t offset, int whence) {
  auto* stream = static_cast<MemoryStream*>(user);
  const auto size = static_cast<off_t>(stream->bytes.size());
  const off_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? stream->position : size;
  stream->position = std::clamp<off_t>(base + offset, 0, size);
  return stream->position;
}

struct HandleDeleter {
  void operator()(mpg123_handle* handle) const {
    mpg123_close(handle);
    mpg123_delete(handle);
  }
};
using Handle = std::unique_ptr<mpg123_handle, HandleDeleter>;

// libsndfile's set-up of the same library: the stream's own rate, float samples, the encoder's
// delay and padding cut away, no guessing at frames that are not MPEG audio; and quiet, since
// the error says what went wrong.
Handle openHandle(MemoryStream& stream, int& error) {
  Handle handle(mpg123_new(nullptr, &error));
  if (!handle) return handle;
  // The callbacks have to be in place before mpg123_open_handle(). There is no clean-up callback,
  // since the stream belongs to decode().
  mpg123_replace_reader_handle(handle.get(), memoryRead, memorySeek, nullptr);
  mpg123_param(handle.get(), MPG123_REMOVE_FLAGS, MPG123_AUTO_RESAMPLE, 1.0);
  mpg123_param(handle.get(), MPG123_ADD_FLAGS, MPG123_FORCE_FLOAT | MPG123_GAPLESS | MPG123_QUIET,
               1.0);
  mpg123_param(handle.get(), MPG123_ADD_FLAGS, MPG123_NO_FRANKENSTEIN, 1.0);
  error = mpg123_open_handle(handle.get(), &stream);
  return handle;
}

}  // namespace

Result<AudioClipPtr> Mpg123AudioDecoder::decode(std::string_view bytes, std::string name) const {
  MemoryStream stream{bytes};
  int error = MPG123_OK;
  Handle handle = openHandle(stream, error);
  if (!handle || error != MPG123_OK)
    return Error{"audio " + name + ": cannot decode: " + mpg123_plain_strerror(error)};
  mpg123_handle* mh = handle.get();
  long rate = 0;
  int channels = 0;
  int encoding = 0;
  // Parses as far as the first format and clears its new-format notice, so that a notice in the
  // loop below means a real change.
  if (mpg123_getformat(mh, &rate, &channels, &encoding) != MPG123_OK)
    return Error{"audio " + name + ": cannot decode: " + mpg123_strerror(mh)};
  if (channels <= 0 || rate <= 0)
    return Error{"audio " + name + ": no channels or sample rate in its header"};
  mpg123_format_none(mh);
  mpg123_format(mh, rate, channels, MPG123_ENC_FLOAT_32);
  const off_t announced = mpg123_length(mh);

  auto clip = std::make_shared<AudioClip>();
  clip->name = std::move(name);
  clip->sampleRate = static_cast<int>(rate);
  clip->channels = channels;
  const auto width = static_cast<std::size_t>(channels);
  std::vector<float>& samples = clip->samples;
  // A negative length, given when it is unknown, reserves nothing. The limit bounds only this
  // reservation: a longer stream still decodes whole, with the vector growing.
  samples.reserve(static_cast<std::size_t>(std::clamp<off_t>(announced, 0, kMaxFrames)) * width);
  std::vector<float> block(kBlockFrames * width);
  while (true) {
    std::size_t done = 0;
    const int status = mpg123_read(mh, reinterpret_cast<unsigned char*>(block.data()),
                                   block.size() * sizeof(float), &done);
    // Appended before the status is looked at, because the read that reports the end can still
    // deliver samples. The count is in bytes: 8192 of them are 2048 floats.
    samples.insert(samples.end(), block.begin(),
                   block.begin() + static_cast<std::ptrdiff_t>(done / sizeof(float)));
    if (status == MPG123_DONE) break;
    if (status == MPG123_NEW_FORMAT)
      return Error{"audio " + clip->name + ": malformed: its format changes at byte " +
                   std::to_string(mpg123_framepos(mh))};
    if (status != MPG123_OK)
      return Error{"audio " + clip->name + ": decoding failed at byte " +
                   std::to_string(mpg123_framepos(mh)) + ": " + mpg123_strerror(mh)};
    // A read that succeeds without giving anything would otherwise repeat for ever.
    if (done == 0) break;
  }
  // Drops an incomplete last frame: 4001 stereo samples become 4000.
  samples.resize(samples.size() - samples.size() % width);
  if (announced > 0 && static_cast<off_t>(clip->frames()) < announced) {
    return Error{"audio " + clip->name +
                 ": truncated or corrupt: " + std::to_string(clip->frames()) + " of " +
                 std::to_string(announced) + " frames decoded"};
  }
  return AudioClipPtr(clip);
}

}  // namespace engine
