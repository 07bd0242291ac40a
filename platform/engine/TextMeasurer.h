#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace engine {

// How much room text takes when drawn: the renderer's typeface answers, so that what the layout
// measures is what is drawn. The app provides one as a service (engine.provide<TextMeasurer>);
// without one the layout estimates (EstimatingTextMeasurer).
class TextMeasurer {
 public:
  struct Block {
    float width = 0;
    float height = 0;
    int lines = 0;
  };
  virtual ~TextMeasurer() = default;
  // The text laid out as a label draws it: its pixel size is fontSize × scale rounded to whole
  // pixels; lines break as LineBreaker breaks them to stay inside wrapWidth (0: only at "\n");
  // with richText the markup (<b>, <i>, <color=...>, <size=...>) is read, not drawn.
  virtual Block measure(std::string_view text, float fontSize, float scale, float wrapWidth,
                        bool richText) const = 0;
};

// A measurer made from the width of a piece of one line: it breaks the lines itself (wrapText)
// and puts them lineSpacing pixel sizes apart.
class LineMeasurer : public TextMeasurer {
 public:
  static constexpr float kLineSpacing = 1.36f;
  Block measure(std::string_view text, float fontSize, float scale, float wrapWidth,
                bool richText) const override;
  // The advance width in pixels of the UTF-8 text on one line.
  virtual float width(std::string_view text, float pixelSize, bool bold) const = 0;
};

// Half the pixel size per character (bold a tenth more): for the engine without a typeface.
class EstimatingTextMeasurer : public LineMeasurer {
 public:
  float width(std::string_view text, float pixelSize, bool bold) const override;
};

struct WrappedLine {
  // Without markup and without the spaces at its end.
  std::string text;
  float width = 0;
};

// The lines of text as a label of that font size and scale draws them inside maxWidth pixels
// (0: lines end only at "\n"), as LineBreaker breaks them; with richText the markup is read,
// not measured.
std::vector<WrappedLine> wrapText(const LineMeasurer& measurer, std::string_view text,
                                  float fontSize, float scale, float maxWidth, bool richText);

}  // namespace engine
