#include "platform/engine/TextMeasurer.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace engine {

namespace {

constexpr std::array<std::string_view, 8> kTags = {"b>",     "/b>",     "i>",    "/i>",
                                                   "color=", "/color>", "size=", "/size>"};

// The length of the markup tag at text[at] ('<'), or 0 when it is plain text.
std::size_t tagLength(std::string_view text, std::size_t at) {
  std::string_view rest = text.substr(at + 1);
  for (std::string_view tag : kTags) {
    if (!rest.starts_with(tag)) continue;
    if (tag.back() == '>') return tag.size() + 1;
    auto close = rest.find('>');
    return close == std::string_view::npos ? 0 : close + 2;
  }
  return 0;
}

// The length of the UTF-8 sequence that starts with this byte.
std::size_t sequenceLength(unsigned char lead) {
  if (lead >= 0xF0) return 4;
  if (lead >= 0xE0) return 3;
  if (lead >= 0xC0) return 2;
  return 1;
}

class Wrapper {
 public:
  Wrapper(const LineMeasurer& measurer, float pixelSize, float maxWidth, bool richText)
      : measurer_(measurer), pixelSize_(pixelSize), maxWidth_(maxWidth), richText_(richText) {}

  void paragraph(std::string_view text) {
    std::string line;
    std::size_t at = 0;
    while (at < text.size()) {
      auto start = text.find_first_not_of(' ', at);
      if (start == std::string_view::npos) break;
      auto end = text.find(' ', start);
      if (end == std::string_view::npos) end = text.size();
      std::string_view word = text.substr(start, end - start);
      at = end;
      std::string candidate = line.empty() ? std::string(word) : line + " " + std::string(word);
      if (fits(candidate)) {
        line = std::move(candidate);
        continue;
      }
      if (!line.empty()) push(std::move(line));
      line = cutLongWord(word);
    }
    push(std::move(line));
  }

  std::vector<std::string> lines;

 private:
  bool fits(std::string_view text) const {
    bool bold = bold_;
    return lineWidth(measurer_, text, pixelSize_, richText_, bold) <= maxWidth_;
  }

  void push(std::string line) {
    lineWidth(measurer_, line, pixelSize_, richText_, bold_);
    lines.push_back(std::move(line));
  }

  // Pushes the whole lines that a word wider than a line fills; returns what is left of it.
  std::string cutLongWord(std::string_view word) {
    while (!fits(word)) {
      // At least one character a line, so that even a very narrow label makes progress.
      std::size_t cut = sequenceLength(static_cast<unsigned char>(word[0]));
      while (cut < word.size()) {
        std::size_t next = cut + sequenceLength(static_cast<unsigned char>(word[cut]));
        if (next > word.size() || !fits(word.substr(0, next))) break;
        cut = next;
      }
      if (cut >= word.size()) break;
      push(std::string(word.substr(0, cut)));
      word = word.substr(cut);
    }
    return std::string(word);
  }

  const LineMeasurer& measurer_;
  float pixelSize_;
  float maxWidth_;
  bool richText_;
  bool bold_ = false;
};

}  // namespace

float lineWidth(const LineMeasurer& measurer, std::string_view line, float pixelSize, bool richText,
                bool& bold) {
  if (!richText) return measurer.width(line, pixelSize, false);
  float width = 0;
  std::size_t runStart = 0;
  for (std::size_t at = 0; at <= line.size(); ++at) {
    std::size_t tag = at < line.size() && line[at] == '<' ? tagLength(line, at) : 0;
    if (at < line.size() && tag == 0) continue;
    width += measurer.width(line.substr(runStart, at - runStart), pixelSize, bold);
    if (tag == 0) break;
    std::string_view name = line.substr(at + 1, tag - 1);
    if (name == "b>") bold = true;
    if (name == "/b>") bold = false;
    at += tag - 1;
    runStart = at + 1;
  }
  return width;
}

std::vector<std::string> wrapText(const LineMeasurer& measurer, std::string_view text,
                                  float pixelSize, float maxWidth, bool richText) {
  Wrapper wrapper(measurer, pixelSize, maxWidth, richText);
  std::size_t start = 0;
  while (true) {
    auto end = text.find('\n', start);
    wrapper.paragraph(text.substr(start, end == std::string_view::npos ? end : end - start));
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return std::move(wrapper.lines);
}

TextMeasurer::Block LineMeasurer::measure(std::string_view text, float fontSize, float scale,
                                          float wrapWidth, bool richText) const {
  float pixelSize = std::max(1.0f, std::round(fontSize * scale));
  auto lines = wrapText(*this, text, pixelSize, wrapWidth > 0 ? wrapWidth : 1e30f, richText);
  Block block;
  bool bold = false;
  for (const auto& line : lines)
    block.width = std::max(block.width, lineWidth(*this, line, pixelSize, richText, bold));
  block.lines = static_cast<int>(lines.size());
  block.height = static_cast<float>(block.lines) * kLineSpacing * pixelSize;
  return block;
}

float EstimatingTextMeasurer::width(std::string_view text, float pixelSize, bool bold) const {
  std::size_t characters = 0;
  for (unsigned char c : text)
    characters += (c & 0xC0) != 0x80;
  return static_cast<float>(characters) * pixelSize * (bold ? 0.55f : 0.5f);
}

}  // namespace engine
