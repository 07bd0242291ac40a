/*
 * Turns text into textured quads: the shaper lays it out, the atlas supplies a bitmap for each
 * glyph, and the batch collects the quads, which are drawn when the frame ends. Calls to draw text
 * belong between begin and end, since begin starts the atlas's frame and empties the batch.
 */
#include "platform/render/Painter.h"

#include <cmath>

namespace render {

engine::Result<std::unique_ptr<Painter>> Painter::create(const std::filesystem::path& fontFolder,
                                                         const std::string& family) {
  std::unique_ptr<Painter> painter(new Painter());
  ENGINE_TRY_ASSIGN(painter->fonts_, FontSet::open(fontFolder, family));
  ENGINE_TRY_ASSIGN(painter->batch_, QuadBatch::create());
  painter->atlas_ = std::make_unique<GlyphAtlas>();
  // The shaper is built on the font set, so the fonts must be open first.
  painter->shaper_ = std::make_unique<TextShaper>(*painter->fonts_);
  return painter;
}

void Painter::begin(int width, int height) {
  atlas_->beginFrame();
  batch_->begin(width, height);
}

void Painter::end() {
  batch_->end();
}

const ShapedText& Painter::text(const Rect& box, std::string_view text, TextStyle style,
                                VerticalAlign align) {
  const ShapedText& shaped = shaper_->shape(text, style);
  float x = box.x;
  // Only unwrapped text is shifted sideways here; wrapped text starts at the box's left edge. A
  // 200-wide line centred in a 500-wide box moves right by 150.
  if (style.wrapWidth <= 0 && style.align == TextAlign::Center) x += (box.width - shaped.width) / 2;
  if (style.wrapWidth <= 0 && style.align == TextAlign::Right) x += box.width - shaped.width;
  float y = box.y;
  if (align == VerticalAlign::Middle) y += (box.height - shaped.height) / 2;
  if (align == VerticalAlign::Bottom) y += box.height - shaped.height;
  drawShaped(shaped, x, y);
  return shaped;
}

void Painter::drawShaped(const ShapedText& shaped, float x, float y) {
  // Whole pixels keep glyph bitmaps sharp.
  x = std::round(x);
  y = std::round(y);
  for (const ShapedText::Glyph& g : shaped.glyphs) {
    const GlyphAtlas::Glyph& bitmap = atlas_->glyph(fonts_->face(g.face), g.id, g.pixelSize);
    // A glyph without pixels adds no quad.
    if (bitmap.width <= 0) continue;
    // The bitmap's top is subtracted because y grows downwards: with the glyph's origin at y 40
    // and a top of 12, the quad starts at 28.
    Rect rect{std::round(x + g.x) + bitmap.left, std::round(y + g.y) - bitmap.top, bitmap.width,
              bitmap.height};
    batch_->add({.rect = rect,
                 .uv = bitmap.uv,
                 .color = g.color,
                 .texture = atlas_->texture(),
                 .alphaTexture = true});
  }
}

}  // namespace render
