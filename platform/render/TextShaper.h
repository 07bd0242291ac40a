#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/engine/Math.h"
#include "platform/render/FontSet.h"

namespace render {

enum class TextAlign { Left, Center, Right };

// What a text looks like once shaped and broken into lines: glyphs placed relative to the
// top left of its box, on their baselines.
struct ShapedText {
  struct Glyph {
    int face;
    std::uint32_t id;
    int pixelSize;
    float x;
    float y;
    engine::Color color;
  };
  std::vector<Glyph> glyphs;
  float width = 0;
  float height = 0;
  float lastLineWidth = 0;
  int lines = 0;
  // Characters that the font has no glyph for.
  int missingGlyphs = 0;
};

struct TextStyle {
  // In the label's font units; scale turns them into pixels.
  float fontSize = 14;
  float scale = 1;
  engine::Color color{0, 0, 0, 1};
  bool rich = false;
  bool bold = false;
  TextAlign align = TextAlign::Left;
  // Lines break where engine::LineBreaker lets them to stay inside this width; 0 keeps every
  // paragraph on one line (and aligns the lines within the widest).
  float wrapWidth = 0;
};

// Shapes text with HarfBuzz and lays it out: rich-text runs, lines broken as engine::LineBreaker
// breaks them (a word wider than the box breaks between its glyphs), and alignment.
// Results are kept: asking again for the same text and style costs one look-up.
class TextShaper {
 public:
  explicit TextShaper(FontSet& fonts) : fonts_(fonts) {}
  ~TextShaper();
  TextShaper(const TextShaper&) = delete;
  TextShaper& operator=(const TextShaper&) = delete;

  const ShapedText& shape(std::string_view text, const TextStyle& style);
  FontSet& fonts() { return fonts_; }
  // How many times text was actually shaped (not found in the cache).
  std::uint64_t shapedCount() const { return shapedCount_; }

 private:
  std::unique_ptr<ShapedText> layOut(std::string_view text, const TextStyle& style);

  FontSet& fonts_;
  hb_buffer_t* buffer_ = nullptr;
  std::unordered_map<std::string, std::unique_ptr<ShapedText>> cache_;
  std::uint64_t shapedCount_ = 0;
};

}  // namespace render
