#pragma once

#include <cstdint>
#include <filesystem>
#include <string_view>
#include <vector>

#include "platform/engine/Result.h"

namespace render {

// A picture in memory: 8-bit RGBA rows from the top. Decodes PNG and JPEG files (stb_image) and
// writes PNG files (stb_image_write).
//
//   auto image = Image::load("assets/Banners/Banner0.png");
//   if (image) image->writePng("copy.png");
class Image {
 public:
  Image() = default;
  Image(int width, int height)
      : width_(width), height_(height), pixels_(byteCount(width, height)) {}

  static engine::Result<Image> load(const std::filesystem::path& file);
  static engine::Result<Image> decode(std::string_view bytes);

  int width() const { return width_; }
  int height() const { return height_; }
  bool empty() const { return pixels_.empty(); }
  std::uint8_t* data() { return pixels_.data(); }
  const std::uint8_t* data() const { return pixels_.data(); }
  // The four channels of one pixel.
  const std::uint8_t* at(int x, int y) const {
    return pixels_.data() + (static_cast<std::size_t>(y) * width_ + x) * 4;
  }

  engine::Result<void> writePng(const std::filesystem::path& file) const;
  // Turns rows that start at the bottom (as GL reads them) into rows from the top.
  void flipRows();

 private:
  static std::size_t byteCount(int width, int height) {
    return static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
  }
  int width_ = 0;
  int height_ = 0;
  std::vector<std::uint8_t> pixels_;
};

}  // namespace render
