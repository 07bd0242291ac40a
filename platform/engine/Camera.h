#pragma once

#include <optional>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace engine {

class Engine;

// A ray in world space; direction has unit length.
struct Ray {
  Vector3 origin;
  Vector3 direction;
};

// The view of the scene: a perspective camera at its object's world position, looking along
// +z with +y up (rotation is not taken into account, like the rest of the 3D state). Screen
// points are in pixels of the engine's screen size, origin at the top left, y growing down,
// as touches are reported on a phone.
//
//   Ray ray = mainCamera(engine)->ray(engine.input().pointerPosition());
class Camera : public ComponentOf<Camera> {
 public:
  static constexpr std::string_view kTypeName = "Camera";

  // Vertical field of view in degrees.
  float fieldOfView = 60;

  // The ray from the camera through a screen point.
  Ray ray(Vector2 screenPoint) const;
  // Where a world point appears on the screen; nothing for a point at or behind the camera.
  std::optional<Vector2> worldToScreen(Vector3 point) const;

  void dump(Json& out) const override;

 private:
  float aspect() const;
  float tanHalfFov() const;
};

// The scene's main camera: the first enabled camera on a shown object, in hierarchy order.
Camera* mainCamera(const Engine& engine);

}  // namespace engine
