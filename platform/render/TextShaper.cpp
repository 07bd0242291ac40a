/*
 * Turns a styled string into positioned glyphs and remembers the result under the text and the
 * bits of its style. A request looks in the recent cache, then in the older one, and only then is
 * laid out. Layout splits the runs into words, shapes each piece of a word by itself, lets the
 * line breaker place glyph after glyph, and finally shifts each line for its alignment and
 * baseline. Shaping shares one HarfBuzz buffer and the faces' current pixel size, so each piece
 * must be finished before the next one starts.
 */
#include "platform/render/TextShaper.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "platform/engine/LineBreaker.h"
#include "platform/engine/RichText.h"

namespace render {

namespace {

struct ShapedGlyph {
  std::uint32_t id;
  float advance;
  float offsetX;
  float offsetY;
};

// A part of a word in one style.
struct Piece {
  int face;
  int pixelSize;
  engine::Color color;
  std::vector<ShapedGlyph> glyphs;
  float width = 0;
  float ascent = 0;
  float descent = 0;
};

struct Line {
  std::vector<ShapedText::Glyph> glyphs;
  float width = 0;
  float ascent = 0;
  float descent = 0;
};

// The bits of a number as they are stored (the browser build's library has no std::bit_cast).
std::uint32_t bits(float number) {
  std::uint32_t out = 0;
  std::memcpy(&out, &number, sizeof out);
  return out;
}

// Comparing bits keeps equality and hash in step: 0.0 and -0.0 are different keys, while a NaN
// matches itself. Alignment sits above the two flag bits, so rich text aligned right gives 1 | (2
// << 2) = 9. A new style field that affects layout must be added here, or texts differing only in
// it would share a result.
std::array<std::uint32_t, 8> styleKey(const TextStyle& s) {
  const std::uint32_t flags =
      (s.rich ? 1u : 0u) | (s.bold ? 2u : 0u) | (static_cast<std::uint32_t>(s.align) << 2);
  return {bits(s.fontSize), bits(s.scale),   bits(s.wrapWidth), bits(s.color.r),
          bits(s.color.g),  bits(s.color.b), bits(s.color.a),   flags};
}

}  // namespace

TextShaper::~TextShaper() {
  if (buffer_) hb_buffer_destroy(buffer_);
}

std::size_t TextShaper::KeyHash::operator()(const KeyView& key) const {
  std::size_t hash = std::hash<std::string_view>{}(key.text);
  for (std::uint32_t number : key.style)
    hash = (hash ^ number) * 1099511628211ull;
  return hash;
}

const ShapedText& TextShaper::shape(std::string_view text, const TextStyle& style) {
  const auto numbers = styleKey(style);
  const KeyView key{numbers, text};
  if (auto it = recent_.find(key); it != recent_.end()) return *it->second;
  // The turn happens before the insertion, so recent_ never exceeds kCacheSize. Overwriting older_
  // destroys the results still in it, which is when references to them end.
  if (recent_.size() >= kCacheSize) {
    older_ = std::move(recent_);
    // A moved-from map is valid but its content is unspecified, so it is emptied explicitly.
    recent_.clear();
  }
  // Moving the map node leaves the ShapedText where it is, so references given out earlier stay
  // good.
  if (auto it = older_.find(key); it != older_.end())
    return *recent_.insert(older_.extract(it)).position->second;
  ++shapedCount_;
  return *recent_.emplace(Key{numbers, std::string(text)}, layOut(text, style)).first->second;
}

std::unique_ptr<ShapedText> TextShaper::layOut(std::string_view text, const TextStyle& style) {
  auto result = std::make_unique<ShapedText>();
  if (!buffer_) buffer_ = hb_buffer_create();

  auto shapePiece = [&](const engine::TextRun& run, std::string_view piece) {
    Piece out;
    FontSet::Face& face = fonts_.face(run.bold || style.bold, run.italic);
    float units = run.size.value_or(style.fontSize);
    // Rounded to whole pixels, halves upwards, and at least 1: 14 units at scale 1.25 are 17.5, so
    // 18 pixels.
    out.pixelSize = std::max(1, static_cast<int>(std::lround(units * style.scale)));
    out.face = face.index;
    engine::Color color = run.color.value_or(style.color);
    // A run's own colour is still faded by the style's alpha; the style's colour already carries
    // it, so it is multiplied by 1.
    color.a *= run.color ? style.color.a : 1.0f;
    out.color = color;
    // The face is shared between pieces of different sizes, so the size is set before its metrics
    // are read and before shaping.
    face.setPixelSize(out.pixelSize);
    // FreeType and HarfBuzz give 26.6 fixed point here, 64 to the pixel: 1344 is 21 pixels.
    out.ascent = static_cast<float>(face.ft->size->metrics.ascender) / 64.0f;
    // FreeType's descender is negative below the baseline; the sign is turned so that descents add
    // to a line's height.
    out.descent = -static_cast<float>(face.ft->size->metrics.descender) / 64.0f;
    // The reset also drops direction, script and language, which is why they are set again for
    // each piece.
    hb_buffer_reset(buffer_);
    hb_buffer_add_utf8(buffer_, piece.data(), static_cast<int>(piece.size()), 0,
                       static_cast<int>(piece.size()));
    hb_buffer_set_direction(buffer_, HB_DIRECTION_LTR);
    hb_buffer_set_script(buffer_, HB_SCRIPT_LATIN);
    hb_buffer_set_language(buffer_, hb_language_from_string("pt", -1));
    hb_shape(face.hb, buffer_, nullptr, 0);
    unsigned count = 0;
    hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer_, &count);
    hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buffer_, &count);
    for (unsigned i = 0; i < count; ++i) {
      // After shaping, codepoint holds a glyph index, and index 0 is the font's missing glyph.
      if (info[i].codepoint == 0) ++result->missingGlyphs;
      float advance = static_cast<float>(pos[i].x_advance) / 64.0f;
      out.glyphs.push_back({info[i].codepoint, advance, static_cast<float>(pos[i].x_offset) / 64.0f,
                            static_cast<float>(pos[i].y_offset) / 64.0f});
      out.width += advance;
    }
    return out;
  };

  // Words, each in one or more styles, and the widths of the spaces after them.
  const std::vector<engine::TextRun> runs = engine::parseRichText(text, style.rich);
  struct Word {
    std::vector<Piece> pieces;
    float width = 0;
    float spaceAfter = 0;
    bool breakAfter = false;
  };
  std::vector<Word> words;
  float baseAscent = 0;
  float baseDescent = 0;
  for (const engine::LineBreaker::Word& word : engine::LineBreaker::words(runs)) {
    Word& shaped = words.emplace_back();
    shaped.breakAfter = word.breakAfter;
    for (const auto& piece : word.pieces) {
      shaped.pieces.push_back(shapePiece(runs[piece.run], piece.text));
      shaped.width += shaped.pieces.back().width;
    }
    for (const auto& spaces : word.spaces) {
      // Spaces leave only their width and line metrics behind, no glyphs; each character counts as
      // one plain space in its run's style.
      for (std::size_t i = 0; i < spaces.text.size(); ++i) {
        Piece space = shapePiece(runs[spaces.run], " ");
        baseAscent = std::max(baseAscent, space.ascent);
        baseDescent = std::max(baseDescent, space.descent);
        shaped.spaceAfter += space.width;
      }
    }
  }
  // No space was met, so one in the style's own size supplies the height for lines without glyphs.
  if (baseAscent == 0) {
    Piece space = shapePiece(engine::TextRun{}, " ");
    baseAscent = space.ascent;
    baseDescent = space.descent;
  }

  std::vector<Line> lines(1);
  engine::LineBreaker flow(style.wrapWidth);
  for (const Word& word : words) {
    flow.beginWord(word.width);
    for (const Piece& piece : word.pieces) {
      for (const ShapedGlyph& g : piece.glyphs) {
        // Placing a glyph can move the flow to another line, so the line is looked up only
        // afterwards, once the vector has grown.
        const float x = flow.place(g.advance);
        lines.resize(flow.line() + 1);
        Line& line = lines.back();
        // HarfBuzz offsets point up while y grows downwards here, hence the minus. The baseline is
        // added later, when the line's tallest ascent is known.
        line.glyphs.push_back(
            {piece.face, g.id, piece.pixelSize, x + g.offsetX, -g.offsetY, piece.color});
        line.ascent = std::max(line.ascent, piece.ascent);
        line.descent = std::max(line.descent, piece.descent);
      }
    }
    flow.endWord(word.spaceAfter, word.breakAfter);
  }
  // Ending the last word may have opened another line; it gets an entry too, so that lines and
  // lineWidths() match.
  lines.resize(flow.line() + 1);
  for (std::size_t i = 0; i < lines.size(); ++i)
    lines[i].width = flow.lineWidths()[i];

  float widest = 0;
  for (const Line& line : lines)
    widest = std::max(widest, line.width);
  float top = 0;
  for (Line& line : lines) {
    if (line.ascent == 0) {
      line.ascent = baseAscent;
      line.descent = baseDescent;
    }
    // In a box of 200, a line of 120 moves by 40 when centred and by 80 when aligned right.
    const float box = style.wrapWidth > 0 ? style.wrapWidth : widest;
    float shift = 0;
    if (style.align == TextAlign::Center) shift = (box - line.width) / 2;
    if (style.align == TextAlign::Right) shift = box - line.width;
    const float baseline = top + line.ascent;
    for (ShapedText::Glyph g : line.glyphs) {
      g.x += shift;
      g.y += baseline;
      result->glyphs.push_back(g);
    }
    top = baseline + line.descent;
  }
  result->width = widest;
  result->lastLineWidth = lines.back().width;
  result->height = top;
  result->lines = static_cast<int>(lines.size());
  return result;
}

}  // namespace render
