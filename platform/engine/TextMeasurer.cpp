#include "platform/engine/TextMeasurer.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/LineBreaker.h"
#include "platform/engine/RichText.h"

namespace engine {

namespace {

// The length of the UTF-8 sequence that starts with this byte.
std::size_t sequenceLength(unsigned char lead) {
  if (lead >= 0xF0) return 4;
  if (lead >= 0xE0) return 3;
  if (lead >= 0xC0) return 2;
  return 1;
}

// A piece of a run as the measurer sees it: its characters and their widths.
struct MeasuredPiece {
  std::vector<std::string_view> characters;
  std::vector<float> widths;
  float width = 0;
};

class Measuring {
 public:
  Measuring(const LineMeasurer& measurer, float pixelSize, float scale,
            const std::vector<TextRun>& runs)
      : measurer_(measurer), pixelSize_(pixelSize), scale_(scale), runs_(runs) {}

  MeasuredPiece piece(const LineBreaker::Piece& piece) const {
    MeasuredPiece out;
    const TextRun& run = runs_[piece.run];
    const float size = run.size ? std::max(1.0f, std::round(*run.size * scale_)) : pixelSize_;
    for (std::size_t at = 0; at < piece.text.size();) {
      std::string_view character =
          piece.text.substr(at, sequenceLength(static_cast<unsigned char>(piece.text[at])));
      out.characters.push_back(character);
      out.widths.push_back(measurer_.width(character, size, run.bold));
      out.width += out.widths.back();
      at += character.size();
    }
    return out;
  }

 private:
  const LineMeasurer& measurer_;
  float pixelSize_;
  float scale_;
  const std::vector<TextRun>& runs_;
};

}  // namespace

std::vector<WrappedLine> wrapText(const LineMeasurer& measurer, std::string_view text,
                                  float fontSize, float scale, float maxWidth, bool richText) {
  const float pixelSize = std::max(1.0f, std::round(fontSize * scale));
  const std::vector<TextRun> runs = parseRichText(text, richText);
  const Measuring measuring(measurer, pixelSize, scale, runs);
  LineBreaker flow(maxWidth);
  std::vector<WrappedLine> lines(1);
  // Spaces between words go into a line only when a word follows them there.
  std::string spaces;
  for (const LineBreaker::Word& word : LineBreaker::words(runs)) {
    std::vector<MeasuredPiece> pieces;
    float width = 0;
    for (const auto& piece : word.pieces) {
      pieces.push_back(measuring.piece(piece));
      width += pieces.back().width;
    }
    flow.beginWord(width);
    for (const MeasuredPiece& piece : pieces) {
      for (std::size_t i = 0; i < piece.characters.size(); ++i) {
        flow.place(piece.widths[i]);
        if (flow.line() >= lines.size()) spaces.clear();
        lines.resize(flow.line() + 1);
        lines.back().text += spaces;
        lines.back().text += piece.characters[i];
        spaces.clear();
      }
    }
    float spaceAfter = 0;
    for (const auto& space : word.spaces) {
      spaceAfter += measuring.piece(space).width;
      spaces += space.text;
    }
    flow.endWord(spaceAfter, word.breakAfter);
    if (word.breakAfter) spaces.clear();
  }
  lines.resize(flow.line() + 1);
  for (std::size_t i = 0; i < lines.size(); ++i)
    lines[i].width = flow.lineWidths()[i];
  return lines;
}

TextMeasurer::Block LineMeasurer::measure(std::string_view text, float fontSize, float scale,
                                          float wrapWidth, bool richText) const {
  const auto lines = wrapText(*this, text, fontSize, scale, wrapWidth, richText);
  Block block;
  for (const auto& line : lines)
    block.width = std::max(block.width, line.width);
  block.lines = static_cast<int>(lines.size());
  block.height =
      static_cast<float>(block.lines) * kLineSpacing * std::max(1.0f, std::round(fontSize * scale));
  return block;
}

float EstimatingTextMeasurer::width(std::string_view text, float pixelSize, bool bold) const {
  std::size_t characters = 0;
  for (unsigned char c : text)
    characters += (c & 0xC0) != 0x80;
  return static_cast<float>(characters) * pixelSize * (bold ? 0.55f : 0.5f);
}

}  // namespace engine
