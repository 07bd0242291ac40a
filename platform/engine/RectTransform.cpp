#include "platform/engine/RectTransform.h"

#include <nlohmann/json.hpp>

#include "platform/engine/Engine.h"

namespace engine {

bool RectTransform::laidOut() const {
  return laidOutPass_ != 0 && laidOutPass_ == engine().layout().pass();
}

void RectTransform::stretch(Insets insets) {
  place({0, 0}, {1, 1}, {0.5f, 0.5f},
        {-(insets.left + insets.right), -(insets.top + insets.bottom)},
        {(insets.left - insets.right) / 2, (insets.bottom - insets.top) / 2});
}

void RectTransform::anchorTop(float height, float inset) {
  place({0, 1}, {1, 1}, {0.5f, 1}, {0, height}, {0, -inset});
}

void RectTransform::anchorBottom(float height, float inset) {
  place({0, 0}, {1, 0}, {0.5f, 0}, {0, height}, {0, inset});
}

void RectTransform::place(Vector2 anchorMin, Vector2 anchorMax, Vector2 pivot, Vector2 size,
                          Vector2 anchoredPosition) {
  anchorMin_ = anchorMin;
  anchorMax_ = anchorMax;
  pivot_ = pivot;
  size_ = size;
  anchoredPosition_ = anchoredPosition;
  invalidateLayout();
}

void RectTransform::dump(Json& out) const {
  out = {{"size", {size_.x, size_.y}},
         {"anchoredPosition", {anchoredPosition_.x, anchoredPosition_.y}},
         {"anchorMin", {anchorMin_.x, anchorMin_.y}},
         {"anchorMax", {anchorMax_.x, anchorMax_.y}},
         {"pivot", {pivot_.x, pivot_.y}}};
}

}  // namespace engine
