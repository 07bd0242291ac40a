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
  explicit Label(std::string text) : text(std::move(text)) {}

  std::string text;
  Color color{0, 0, 0, 1};
  int fontSize = 14;
  bool richText = false;
  // Start is the left and the top.
  Align alignX = Align::Start;
  Align alignY = Align::Centre;
  // Off: a new line only at "\n", however wide the text.
  bool wrap = true;

  void dump(Json& out) const override;
};

}  // namespace engine
