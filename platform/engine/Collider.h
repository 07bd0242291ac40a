#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace engine {

class SceneObject;

// A box that rays and other bodies hit while enabled: centre relative to its object, and size,
// both scaled with the object.
class Collider : public ComponentOf<Collider> {
 public:
  static constexpr std::string_view kTypeName = "Collider";

  Vector3 center;
  Vector3 size{1, 1, 1};

  void dump(Json& out) const override;
};

// The object's position and scale in the world: its local values composed with its parents'
// (rotation is not taken into account).
Vector3 worldPosition(const SceneObject& object);
Vector3 worldScale(const SceneObject& object);

}  // namespace engine
