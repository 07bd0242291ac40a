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
// +z with +y up (its own rotation is not taken into account). Screen
// points are in pixels of the engine's screen size, origin at the top left, y growing down,
// as touches are reported on a phone.
//
//   Ray ray = mainCamera(engine)->ray(engine.input().pointerPosition());
class Camera : public ComponentOf<Camera> {
 public:
  static constexpr std::string_view kTypeName = "Camera";

  // Vertical field of view in degrees.
  float fieldOfView = 60;

  // The vertical field of view of a screen that shows a camera's picture covering it (cut at
  // two sides, never stretched, centred), from the picture's size and horizontal field of view:
  // with it, a point of the picture and the same point in the 3D scene meet on the screen.
  static float fieldOfViewShowing(int pictureWidth, int pictureHeight, float horizontalDegrees,
                                  int screenWidth, int screenHeight);

  // The ray from the camera through a screen point.
  Ray ray(Vector2 screenPoint) const;
  // Where a world point appears on the screen; nothing for a point at or behind the camera.
  std::optional<Vector2> worldToScreen(Vector3 point) const;
  // The screen rectangle around a box given in an object's own axes (low and high corners);
  // nothing when a corner is at or behind the camera.
  std::optional<Rect> screenRect(const SceneObject& object, Vector3 low, Vector3 high) const;

  void dump(Json& out) const override;

 private:
  float aspect() const;
  float tanHalfFov() const;
};

// The scene's main camera: the first enabled camera on a shown object, in hierarchy order.
Camera* mainCamera(const Engine& engine);

}  // namespace engine
