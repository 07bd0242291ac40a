#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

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

// A rotation as a 3x3 matrix, row by row; the identity by default.
struct Matrix3 {
  std::array<float, 9> m{1, 0, 0, 0, 1, 0, 0, 0, 1};
  bool operator==(const Matrix3&) const = default;

  float at(int row, int column) const { return m[static_cast<std::size_t>(row * 3 + column)]; }
  Vector3 operator*(const Vector3& v) const {
    return {m[0] * v.x + m[1] * v.y + m[2] * v.z, m[3] * v.x + m[4] * v.y + m[5] * v.z,
            m[6] * v.x + m[7] * v.y + m[8] * v.z};
  }
  Matrix3 operator*(const Matrix3& other) const {
    Matrix3 out;
    for (int r = 0; r < 3; ++r) {
      for (int c = 0; c < 3; ++c) {
        float sum = 0;
        for (int k = 0; k < 3; ++k)
          sum += at(r, k) * other.at(k, c);
        out.m[static_cast<std::size_t>(r * 3 + c)] = sum;
      }
    }
    return out;
  }
  // The inverse of a rotation.
  Matrix3 transposed() const { return {{m[0], m[3], m[6], m[1], m[4], m[7], m[2], m[5], m[8]}}; }

  // Euler angles in degrees, turned about z first, then x, then y (R = Ry Rx Rz): the
  // convention of a scene object's localEuler and of a tracked page's pose.
  static Matrix3 fromEuler(const Vector3& degrees) {
    if (degrees == Vector3{}) return {};
    const float k = std::numbers::pi_v<float> / 180.0f;
    const float cx = std::cos(degrees.x * k), sx = std::sin(degrees.x * k);
    const float cy = std::cos(degrees.y * k), sy = std::sin(degrees.y * k);
    const float cz = std::cos(degrees.z * k), sz = std::sin(degrees.z * k);
    const Matrix3 rx{{1, 0, 0, 0, cx, -sx, 0, sx, cx}};
    const Matrix3 ry{{cy, 0, sy, 0, 1, 0, -sy, 0, cy}};
    const Matrix3 rz{{cz, -sz, 0, sz, cz, 0, 0, 0, 1}};
    return ry * rx * rz;
  }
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
