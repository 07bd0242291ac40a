#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "platform/engine/Result.h"
#include "platform/render/FontSet.h"
#include "platform/render/GlyphAtlas.h"
#include "platform/render/QuadBatch.h"
#include "platform/render/TextShaper.h"

namespace render {

enum class VerticalAlign { Top, Middle, Bottom };

// The 2D drawing of a frame: filled and rounded rectangles, pictures and shaped text, gathered
// into one batch. Needs a current GL context.
//
//   auto painter = Painter::create("assets/fonts");
//   painter->begin(540, 960);
//   painter->text({20, 20, 500, 60}, "Olá, <b>você</b>", style, VerticalAlign::Middle);
//   painter->end();
class Painter {
 public:
  // Fails with one line when a font file is missing or GL refuses the shaders.
  static engine::Result<std::unique_ptr<Painter>> create(const std::filesystem::path& fontFolder,
                                                         const std::string& family = "NotoSans");

  void begin(int width, int height);
  void end();
  QuadBatch& batch() { return *batch_; }
  TextShaper& shaper() { return *shaper_; }

  // Lays the text out (wrapped at the style's width, if any) and draws it in the rectangle,
  // the block aligned as the style and align say; returns how it was laid out, so that callers
  // can see its size and missing glyphs.
  const ShapedText& text(const Rect& box, std::string_view text, TextStyle style,
                         VerticalAlign align);
  // Draws already shaped text with its top left at (x, y).
  void drawShaped(const ShapedText& shaped, float x, float y);

 private:
  Painter() = default;
  std::unique_ptr<QuadBatch> batch_;
  std::unique_ptr<FontSet> fonts_;
  std::unique_ptr<GlyphAtlas> atlas_;
  std::unique_ptr<TextShaper> shaper_;
};

}  // namespace render
