#include "platform/engine/JpegTables.h"

#include <cstddef>

namespace engine {

namespace {

constexpr unsigned kHuffmanTables = 0xC4;
constexpr unsigned kStartOfScan = 0xDA;
constexpr unsigned kEndOfImage = 0xD9;

class Reader {
 public:
  explicit Reader(std::string_view bytes) : bytes_(bytes) {}
  // Past the end, zeros, as stb reads them.
  unsigned at(std::size_t i) const {
    return i < bytes_.size() ? static_cast<unsigned char>(bytes_[i]) : 0;
  }
  std::size_t size() const { return bytes_.size(); }

 private:
  std::string_view bytes_;
};

// The tables of one segment, read as stb reads them: tables until the segment's length is used
// up, each a class and number, 16 counts of codes by length, then the codes.
bool tablesFit(const Reader& in, std::size_t segment) {
  long left = static_cast<long>(in.at(segment) << 8 | in.at(segment + 1)) - 2;
  std::size_t at = segment + 2;
  while (left > 0 && at < in.size()) {
    const unsigned kind = in.at(at);
    if (kind >> 4 > 1 || (kind & 15) > 3) return true;  // stb refuses the file here
    unsigned codes = 0;
    for (std::size_t i = 1; i <= 16; ++i)
      codes += in.at(at + i);
    if (codes > 256) return false;
    at += 17 + codes;
    left -= static_cast<long>(17 + codes);
  }
  return true;
}

// Past a scan's coded data: to the next marker, where 0xFF is followed by neither a stuffed zero
// nor a restart marker.
std::size_t afterScan(const Reader& in, std::size_t at) {
  for (; at + 1 < in.size(); ++at) {
    const unsigned next = in.at(at + 1);
    if (in.at(at) == 0xFF && next != 0 && (next < 0xD0 || next > 0xD7)) return at;
  }
  return in.size();
}

}  // namespace

bool jpegTablesFit(std::string_view bytes) {
  const Reader in(bytes);
  // stb takes fill bytes of 0xFF before the start marker too.
  std::size_t at = 0;
  while (at < in.size() && in.at(at) == 0xFF)
    ++at;
  if (at == 0 || in.at(at) != 0xD8) return true;
  ++at;
  while (at < in.size()) {
    // Bytes between segments are skipped up to the next 0xFF; fill bytes of 0xFF too.
    if (in.at(at) != 0xFF) {
      ++at;
      continue;
    }
    while (at < in.size() && in.at(at) == 0xFF)
      ++at;
    const unsigned marker = in.at(at++);
    if (marker == kEndOfImage) return true;
    if (marker == 0 || (marker >= 0xD0 && marker <= 0xD7)) continue;
    if (marker == kHuffmanTables && !tablesFit(in, at)) return false;
    const std::size_t length = in.at(at) << 8 | in.at(at + 1);
    at += length;
    if (marker == kStartOfScan) at = afterScan(in, at);
  }
  return true;
}

}  // namespace engine
