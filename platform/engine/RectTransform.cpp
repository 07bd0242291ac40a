#include "platform/engine/RectTransform.h"

#include <nlohmann/json.hpp>

namespace engine {

void RectTransform::stretch(Insets insets) {
  anchorMin = {0, 0};
  anchorMax = {1, 1};
  pivot = {0.5f, 0.5f};
  size = {-(insets.left + insets.right), -(insets.top + insets.bottom)};
  anchoredPosition = {(insets.left - insets.right) / 2, (insets.bottom - insets.top) / 2};
}

void RectTransform::anchorTop(float height, float inset) {
  anchorMin = {0, 1};
  anchorMax = {1, 1};
  pivot = {0.5f, 1};
  size = {0, height};
  anchoredPosition = {0, -inset};
}

void RectTransform::anchorBottom(float height, float inset) {
  anchorMin = {0, 0};
  anchorMax = {1, 0};
  pivot = {0.5f, 0};
  size = {0, height};
  anchoredPosition = {0, inset};
}

void RectTransform::dump(Json& out) const {
  out = {{"size", {size.x, size.y}},
         {"anchoredPosition", {anchoredPosition.x, anchoredPosition.y}},
         {"anchorMin", {anchorMin.x, anchorMin.y}},
         {"anchorMax", {anchorMax.x, anchorMax.y}},
         {"pivot", {pivot.x, pivot.y}}};
}

}  // namespace engine
