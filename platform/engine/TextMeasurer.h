#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace engine {

// How wide text is when drawn: the renderer's font answers, so that what the layout measures is
// what is drawn. The app provides one as a service (engine.provide<TextMeasurer>); without
// one the layout estimates half the pixel size per character.
class TextMeasurer {
 public:
  virtual ~TextMeasurer() = default;
  // The advance width in pixels of the UTF-8 text on one line at this pixel size.
  virtual float width(std::string_view text, float pixelSize, bool bold) const = 0;
};

// The width of one line; with richText the markup (<b>, <i>, <color=...>, <size=...> and their
// closing tags) is not drawn and <b> measures bold. bold carries the state from line to line.
float lineWidth(const TextMeasurer& measurer, std::string_view line, float pixelSize, bool richText,
                bool& bold);

// The lines in which a label draws text inside maxWidth pixels: a new line at every "\n", then
// words on a line while they fit; a word wider than the whole line is cut between characters.
// Runs of spaces at a break are dropped. Markup stays in the lines, where it was.
std::vector<std::string> wrapText(const TextMeasurer& measurer, std::string_view text,
                                  float pixelSize, float maxWidth, bool richText);

}  // namespace engine
