#pragma once

#include <zlib.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

// Writes a valid, all-black PNG of any size, one bit a pixel, compressing it a row at a time: a
// 16000x16000 picture (256 megapixels) takes a few tens of kilobytes and no more memory than a
// row, so a test can make a decompression bomb cheaply.
inline void writeBlackPng(const std::filesystem::path& file, std::uint32_t width,
                          std::uint32_t height) {
  auto bigEndian = [](std::string& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8)
      out.push_back(char(value >> shift & 0xff));
  };
  std::ofstream out(file, std::ios::binary);
  auto chunk = [&](const char* type, const std::string& data) {
    std::string bytes;
    bigEndian(bytes, std::uint32_t(data.size()));
    const std::string body = type + data;
    bytes += body;
    bigEndian(bytes, std::uint32_t(
                         crc32(0, reinterpret_cast<const Bytef*>(body.data()), uInt(body.size()))));
    out << bytes;
  };
  out << "\x89PNG\r\n\x1a\n";
  std::string header;
  bigEndian(header, width);
  bigEndian(header, height);
  header +=
      std::string("\x01\x00\x00\x00\x00", 5);  // 1 bit, grey, deflate, no filter, no interlace
  chunk("IHDR", header);

  z_stream zip{};
  deflateInit(&zip, Z_BEST_COMPRESSION);
  std::vector<Bytef> row(1 + (width + 7) / 8, 0);  // filter byte "none", then black pixels
  std::array<Bytef, 1 << 16> buffer;
  std::string compressed;
  for (std::uint32_t y = 0; y <= height; ++y) {
    const bool last = y == height;
    zip.next_in = row.data();
    zip.avail_in = last ? 0 : uInt(row.size());
    do {
      zip.next_out = buffer.data();
      zip.avail_out = uInt(buffer.size());
      deflate(&zip, last ? Z_FINISH : Z_NO_FLUSH);
      compressed.append(reinterpret_cast<const char*>(buffer.data()),
                        buffer.size() - zip.avail_out);
    } while (zip.avail_out == 0);
  }
  deflateEnd(&zip);
  chunk("IDAT", compressed);
  chunk("IEND", "");
}
