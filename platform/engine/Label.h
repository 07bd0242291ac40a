#pragma once

#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace engine {

// A text label. With richText the text's markup (<b>, <i>, <color>) is interpreted when drawn.
class Label : public ComponentOf<Label> {
 public:
  static constexpr std::string_view kTypeName = "Label";
  Label() = default;
  explicit Label(std::string text) : text(std::move(text)) {}

  std::string text;
  Color color{0, 0, 0, 1};
  int fontSize = 14;
  bool richText = false;

  void dump(Json& out) const override;
};

}  // namespace engine
