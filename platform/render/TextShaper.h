#pragma once

#include <array>
#include <cstddef>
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
// Results are kept: asking again for the same text and style costs one look-up. What is kept is
// what was asked for lately (the last kCacheSize to 2 * kCacheSize texts), so that a screen's
// texts stay shaped while a running clock cannot grow the cache for ever. A result stays valid
// until at least kCacheSize other texts have been asked for.
class TextShaper {
 public:
  static constexpr std::size_t kCacheSize = 2048;

  explicit TextShaper(FontSet& fonts) : fonts_(fonts) {}
  ~TextShaper();
  TextShaper(const TextShaper&) = delete;
  TextShaper& operator=(const TextShaper&) = delete;

  const ShapedText& shape(std::string_view text, const TextStyle& style);
  FontSet& fonts() { return fonts_; }
  // How many times text was actually shaped (not found in the cache).
  std::uint64_t shapedCount() const { return shapedCount_; }

 private:
  // A text and its style's numbers, compared as they are stored.
  struct Key {
    std::array<std::uint32_t, 8> style;
    std::string text;
  };
  struct KeyView {
    const std::array<std::uint32_t, 8>& style;
    std::string_view text;
  };
  struct KeyHash {
    using is_transparent = void;
    std::size_t operator()(const KeyView& key) const;
    std::size_t operator()(const Key& key) const { return (*this)(KeyView{key.style, key.text}); }
  };
  struct KeyEqual {
    using is_transparent = void;
    template <class A, class B>
    bool operator()(const A& a, const B& b) const {
      return a.style == b.style && std::string_view(a.text) == std::string_view(b.text);
    }
  };
  using Cache = std::unordered_map<Key, std::unique_ptr<ShapedText>, KeyHash, KeyEqual>;

  std::unique_ptr<ShapedText> layOut(std::string_view text, const TextStyle& style);

  FontSet& fonts_;
  hb_buffer_t* buffer_ = nullptr;
  // Asked for since the last turn, and before it; a text found only in the older one moves.
  Cache recent_;
  Cache older_;
  std::uint64_t shapedCount_ = 0;
};

}  // namespace render
