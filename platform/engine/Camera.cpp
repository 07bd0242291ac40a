#include "platform/engine/Camera.h"

#include <cmath>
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

Camera* mainCamera(const Engine& engine) {
  return engine.mainCamera();
}

void Camera::dump(Json& out) const {
  out = {{"enabled", enabled()}, {"fieldOfView", fieldOfView}};
}

}  // namespace engine
