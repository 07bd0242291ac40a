#pragma once

#include <GLES3/gl3.h>

#include <cstdint>
#include <unordered_map>

#include "platform/render/FontSet.h"
#include "platform/render/Rect.h"

namespace render {

// One texture holding every glyph drawn so far, rasterised by FreeType on first use, packed in
// shelves. When it fills up it starts empty again at the next frame.
class GlyphAtlas {
 public:
  struct Glyph {
    Rect uv;
    // Offset of the bitmap's top left from the pen position on the baseline, and its size.
    float left = 0;
    float top = 0;
    float width = 0;
    float height = 0;
  };

  explicit GlyphAtlas(int size = 2048);
  ~GlyphAtlas();
  GlyphAtlas(const GlyphAtlas&) = delete;
  GlyphAtlas& operator=(const GlyphAtlas&) = delete;

  // The glyph's place in the atlas; nothing to draw (a space, or no room left) gives width 0.
  const Glyph& glyph(FontSet::Face& face, std::uint32_t glyphId, int pixelSize);
  // Empties the atlas when it ran out of room in the frame before.
  void beginFrame();
  GLuint texture() const { return texture_; }

 private:
  Glyph rasterise(FontSet::Face& face, std::uint32_t glyphId, int pixelSize);
  void clear();

  int size_;
  GLuint texture_ = 0;
  int shelfX_ = 0;
  int shelfY_ = 0;
  int shelfHeight_ = 0;
  bool full_ = false;
  std::unordered_map<std::uint64_t, Glyph> glyphs_;
};

}  // namespace render
