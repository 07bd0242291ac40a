#pragma once

#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace engine {

// A text label. With richText the text's markup (<b>, <i>, <color>) is interpreted when drawn.
// The text wraps inside the label's rectangle (wrapText in TextMeasurer.h) and is placed in it
// by its alignment.
class Label : public ComponentOf<Label> {
 public:
  enum class Align { Start, Centre, End };

  static constexpr std::string_view kTypeName = "Label";
  Label() = default;
  explicit Label(std::string text) : text_(std::move(text)) {}

  const std::string& text() const { return text_; }
  void setText(std::string text) { setLayoutField(text_, std::move(text)); }
  int fontSize() const { return fontSize_; }
  void setFontSize(int size) { setLayoutField(fontSize_, size); }
  bool richText() const { return richText_; }
  void setRichText(bool rich) { setLayoutField(richText_, rich); }
  // Off: a new line only at "\n", however wide the text.
  bool wrap() const { return wrap_; }
  void setWrap(bool wrap) { setLayoutField(wrap_, wrap); }

  Color color{0, 0, 0, 1};
  // Start is the left and the top.
  Align alignX = Align::Start;
  Align alignY = Align::Centre;

  void dump(Json& out) const override;

 private:
  std::string text_;
  int fontSize_ = 14;
  bool richText_ = false;
  bool wrap_ = true;
};

}  // namespace engine
