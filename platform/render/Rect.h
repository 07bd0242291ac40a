/*
 * A plain value rectangle whose far edges are worked out from position and size, so moving or
 * resizing it needs no second update.
 */
#pragma once

#include <algorithm>

namespace render {

// A rectangle on the screen in pixels, origin at the top left, y growing down.
struct Rect {
  float x = 0;
  float y = 0;
  float width = 0;
  float height = 0;

  float right() const { return x + width; }
  float bottom() const { return y + height; }
  bool empty() const { return width <= 0 || height <= 0; }
  // The right and bottom edges are left out, so a point on a shared edge belongs to one neighbour
  // only.
  bool contains(float px, float py) const {
    return px >= x && px < right() && py >= y && py < bottom();
  }
  // A width of 10 inset by 6 gives width 0, never -2, though x still moves by 6.
  Rect inset(float by) const {
    return {x + by, y + by, std::max(0.0f, width - 2 * by), std::max(0.0f, height - 2 * by)};
  }
  Rect intersect(const Rect& other) const {
    float left = std::max(x, other.x);
    float top = std::max(y, other.y);
    float r = std::min(right(), other.right());
    float b = std::min(bottom(), other.bottom());
    return {left, top, std::max(0.0f, r - left), std::max(0.0f, b - top)};
  }
  bool operator==(const Rect&) const = default;
};

}  // namespace render
