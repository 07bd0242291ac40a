#pragma once

#include <algorithm>
#include <array>

namespace engine {

struct Vector2 {
  float x = 0;
  float y = 0;
  bool operator==(const Vector2&) const = default;
};

struct Vector3 {
  float x = 0;
  float y = 0;
  float z = 0;
  bool operator==(const Vector3&) const = default;
};

// A rectangle on the screen in pixels: origin at the top left, y growing down.
struct Rect {
  float x = 0;
  float y = 0;
  float width = 0;
  float height = 0;
  bool operator==(const Rect&) const = default;

  float right() const { return x + width; }
  float bottom() const { return y + height; }
  Vector2 centre() const { return {x + width / 2, y + height / 2}; }
  // Left and top edges inside, right and bottom outside, so that tiled rectangles share no point.
  bool contains(Vector2 point) const {
    return point.x >= x && point.x < right() && point.y >= y && point.y < bottom();
  }
  Rect intersect(const Rect& other) const {
    float left = std::max(x, other.x);
    float top = std::max(y, other.y);
    return {left, top, std::max(0.0f, std::min(right(), other.right()) - left),
            std::max(0.0f, std::min(bottom(), other.bottom()) - top)};
  }
};

// RGBA, each channel 0..1.
struct Color {
  float r = 1;
  float g = 1;
  float b = 1;
  float a = 1;
  bool operator==(const Color&) const = default;
  std::array<float, 4> channels() const { return {r, g, b, a}; }
};

}  // namespace engine
