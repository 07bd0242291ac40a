#pragma once

#include "platform/engine/TextMeasurer.h"
#include "platform/render/TextShaper.h"

namespace render {

// The layout's text measurer over the renderer's shaper, so that the layout makes room for
// exactly the lines that are drawn (and the shaped text is already cached when they are).
class ShaperTextMeasurer : public engine::TextMeasurer {
 public:
  explicit ShaperTextMeasurer(TextShaper& shaper) : shaper_(shaper) {}

  Block measure(std::string_view text, float fontSize, float scale, float wrapWidth,
                bool richText) const override {
    TextStyle style;
    style.fontSize = fontSize;
    style.scale = scale;
    style.rich = richText;
    style.wrapWidth = wrapWidth;
    const ShapedText& shaped = shaper_.shape(text, style);
    return {shaped.width, shaped.height, shaped.lines};
  }

 private:
  TextShaper& shaper_;
};

}  // namespace render
