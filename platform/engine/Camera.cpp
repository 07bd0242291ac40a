#include "platform/engine/Camera.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <numbers>

#include "platform/engine/Collider.h"
#include "platform/engine/Engine.h"

namespace engine {

float Camera::aspect() const {
  return static_cast<float>(engine().screenWidth()) / static_cast<float>(engine().screenHeight());
}

float Camera::tanHalfFov() const {
  return std::tan(fieldOfView * std::numbers::pi_v<float> / 360.0f);
}

float Camera::fieldOfViewShowing(int pictureWidth, int pictureHeight, float horizontalDegrees,
                                 int screenWidth, int screenHeight) {
  const float pw = static_cast<float>(pictureWidth);
  const float ph = static_cast<float>(pictureHeight);
  const float sw = static_cast<float>(screenWidth);
  const float sh = static_cast<float>(screenHeight);
  // The focal length in the picture's pixels, then in the screen's.
  const float focal = pw / 2 / std::tan(horizontalDegrees * std::numbers::pi_v<float> / 360.0f);
  const float cover = std::max(sw / pw, sh / ph);
  return 2 * std::atan(sh / 2 / (focal * cover)) * 180.0f / std::numbers::pi_v<float>;
}

Ray Camera::ray(Vector2 screenPoint) const {
  float ndcX = 2.0f * screenPoint.x / static_cast<float>(engine().screenWidth()) - 1.0f;
  float ndcY = 1.0f - 2.0f * screenPoint.y / static_cast<float>(engine().screenHeight());
  float t = tanHalfFov();
  Vector3 direction{ndcX * t * aspect(), ndcY * t, 1.0f};
  float length = std::sqrt(direction.x * direction.x + direction.y * direction.y + 1.0f);
  return {worldPosition(object()),
          {direction.x / length, direction.y / length, direction.z / length}};
}

std::optional<Vector2> Camera::worldToScreen(Vector3 point) const {
  Vector3 eye = worldPosition(object());
  float depth = point.z - eye.z;
  if (depth <= 0) return std::nullopt;
  float t = tanHalfFov();
  float ndcX = (point.x - eye.x) / depth / (t * aspect());
  float ndcY = (point.y - eye.y) / depth / t;
  return Vector2{(ndcX + 1.0f) * 0.5f * static_cast<float>(engine().screenWidth()),
                 (1.0f - ndcY) * 0.5f * static_cast<float>(engine().screenHeight())};
}

std::optional<Rect> Camera::screenRect(const SceneObject& object, Vector3 low, Vector3 high) const {
  float left = std::numeric_limits<float>::infinity();
  float top = left;
  float right = -left;
  float bottom = -left;
  for (int corner = 0; corner < 8; ++corner) {
    const Vector3 local{corner & 1 ? high.x : low.x, corner & 2 ? high.y : low.y,
                        corner & 4 ? high.z : low.z};
    auto at = worldToScreen(worldPoint(object, local));
    if (!at) return std::nullopt;
    left = std::min(left, at->x);
    right = std::max(right, at->x);
    top = std::min(top, at->y);
    bottom = std::max(bottom, at->y);
  }
  return Rect{left, top, right - left, bottom - top};
}

Camera* mainCamera(const Engine& engine) {
  return engine.mainCamera();
}

void Camera::dump(Json& out) const {
  out = {{"enabled", enabled()}, {"fieldOfView", fieldOfView}};
}

}  // namespace engine
