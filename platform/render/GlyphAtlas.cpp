/*
 * Keeps rasterised glyphs in one single-channel texture and remembers where each one lies. A
 * lookup that misses renders the glyph with FreeType, places it on the current shelf and caches
 * the result. When a glyph finds no room, a flag is set and the texture stays as it is until
 * beginFrame(), so places already handed out in this frame stay correct.
 */
#include "platform/render/GlyphAtlas.h"

#include <algorithm>
#include <vector>

namespace render {

namespace {

constexpr int kPadding = 1;

// Face in the top 8 bits, size in the next 24, glyph in the low 32: face 1, size 16, glyph 5 gives
// 0x0100001000000005.
std::uint64_t key(int face, std::uint32_t glyphId, int pixelSize) {
  return (static_cast<std::uint64_t>(face) << 56) |
         (static_cast<std::uint64_t>(pixelSize & 0xffffff) << 32) | glyphId;
}

}  // namespace

GlyphAtlas::GlyphAtlas(int size) : size_(size) {
  glGenTextures(1, &texture_);
  glBindTexture(GL_TEXTURE_2D, texture_);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  clear();
}

GlyphAtlas::~GlyphAtlas() {
  glDeleteTextures(1, &texture_);
}

void GlyphAtlas::clear() {
  std::vector<std::uint8_t> zeros(static_cast<std::size_t>(size_) * size_, 0);
  glBindTexture(GL_TEXTURE_2D, texture_);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, size_, size_, 0, GL_RED, GL_UNSIGNED_BYTE, zeros.data());
  glyphs_.clear();
  shelfX_ = shelfY_ = shelfHeight_ = 0;
  full_ = false;
}

void GlyphAtlas::beginFrame() {
  if (full_) clear();
}

// The reference survives later insertions, since unordered_map does not move its elements, but not
// clear(). Empty results are cached too, so a failed glyph is not tried again until then.
const GlyphAtlas::Glyph& GlyphAtlas::glyph(FontSet::Face& face, std::uint32_t glyphId,
                                           int pixelSize) {
  auto k = key(face.index, glyphId, pixelSize);
  auto it = glyphs_.find(k);
  if (it != glyphs_.end()) return it->second;
  return glyphs_.emplace(k, rasterise(face, glyphId, pixelSize)).first->second;
}

GlyphAtlas::Glyph GlyphAtlas::rasterise(FontSet::Face& face, std::uint32_t glyphId, int pixelSize) {
  face.setPixelSize(pixelSize);
  if (FT_Load_Glyph(face.ft, glyphId, FT_LOAD_DEFAULT) != 0) return {};
  FT_GlyphSlot slot = face.ft->glyph;
  if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) return {};
  const FT_Bitmap& bitmap = slot->bitmap;
  const int w = static_cast<int>(bitmap.width);
  const int h = static_cast<int>(bitmap.rows);
  if (w == 0 || h == 0) return {};
  // With size 2048, shelfX_ 2040 and w 10, 2051 is too wide, so a new shelf starts below the
  // tallest glyph of this one.
  if (shelfX_ + w + kPadding > size_) {
    shelfX_ = 0;
    shelfY_ += shelfHeight_ + kPadding;
    shelfHeight_ = 0;
  }
  if (shelfY_ + h + kPadding > size_ || w + kPadding > size_) {
    full_ = true;
    return {};
  }
  // FreeType rows may be padded; copy them tight for the upload.
  std::vector<std::uint8_t> rows(static_cast<std::size_t>(w) * h);
  for (int y = 0; y < h; ++y) {
    const auto* source = bitmap.buffer + static_cast<std::ptrdiff_t>(y) * bitmap.pitch;
    std::copy(source, source + w, rows.begin() + static_cast<std::ptrdiff_t>(y) * w);
  }
  glBindTexture(GL_TEXTURE_2D, texture_);
  // Rows are w bytes with no padding; GL's default alignment of 4 would skew them.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexSubImage2D(GL_TEXTURE_2D, 0, shelfX_, shelfY_, w, h, GL_RED, GL_UNSIGNED_BYTE, rows.data());
  const float s = static_cast<float>(size_);
  Glyph glyph{{shelfX_ / s, shelfY_ / s, w / s, h / s},
              static_cast<float>(slot->bitmap_left),
              static_cast<float>(slot->bitmap_top),
              static_cast<float>(w),
              static_cast<float>(h)};
  shelfX_ += w + kPadding;
  shelfHeight_ = std::max(shelfHeight_, h);
  return glyph;
}

}  // namespace render
