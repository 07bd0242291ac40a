#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace engine {

// The rectangle of a UI object: its size and its position relative to its anchors.
class RectTransform : public ComponentOf<RectTransform> {
 public:
  static constexpr std::string_view kTypeName = "RectTransform";

  Vector2 size;
  Vector2 anchoredPosition;

  void dump(Json& out) const override {
    out = {{"size", {size.x, size.y}},
           {"anchoredPosition", {anchoredPosition.x, anchoredPosition.y}}};
  }
};

}  // namespace engine
