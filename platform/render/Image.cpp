/*
 * Moves pictures between encoded bytes, RGBA memory and PNG files. load() reads a file and hands
 * it to decode(), adding the file name to the error if that fails. Sizes assume four bytes per
 * pixel throughout.
 */
#include "platform/render/Image.h"

#include <stb_image.h>
#include <stb_image_write.h>
#include <algorithm>
#include <cstring>

#include "platform/engine/JpegTables.h"
#include "platform/engine/Resources.h"

namespace render {

engine::Result<Image> Image::load(const std::filesystem::path& file) {
  ENGINE_TRY_ASSIGN(const std::string bytes, engine::readWholeFile(file));
  auto image = decode(bytes);
  if (!image) return engine::Error{file.string() + ": " + image.error().message};
  return image;
}

engine::Result<Image> Image::decode(std::string_view bytes) {
  // Must come before stb parses the bytes, so that a JPEG with overfull Huffman tables never
  // reaches it.
  if (!engine::jpegTablesFit(bytes))
    return engine::Error{"cannot decode picture: a JPEG Huffman table holds too many codes"};
  int width = 0;
  int height = 0;
  int channels = 0;
  stbi_uc* pixels =
      stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()),
                            static_cast<int>(bytes.size()), &width, &height, &channels, 4);
  if (!pixels) return engine::Error{std::string("cannot decode picture: ") + stbi_failure_reason()};
  Image image(width, height);
  std::memcpy(image.data(), pixels, byteCount(width, height));
  stbi_image_free(pixels);
  return image;
}

engine::Result<void> Image::writePng(const std::filesystem::path& file) const {
  if (empty()) return engine::Error{"no picture to write to " + file.string()};
  if (!stbi_write_png(file.c_str(), width_, height_, 4, pixels_.data(), width_ * 4)) {
    return engine::Error{"cannot write " + file.string()};
  }
  return {};
}

void Image::flipRows() {
  const std::size_t row = static_cast<std::size_t>(width_) * 4;
  // Swaps rows from both ends inwards: with height 3, rows 0 and 2 change places and row 1 stays.
  // An empty picture starts with bottom at -1 and is left alone.
  for (int top = 0, bottom = height_ - 1; top < bottom; ++top, --bottom) {
    std::swap_ranges(pixels_.begin() + static_cast<std::ptrdiff_t>(top * row),
                     pixels_.begin() + static_cast<std::ptrdiff_t>((top + 1) * row),
                     pixels_.begin() + static_cast<std::ptrdiff_t>(bottom * row));
  }
}

}  // namespace render
