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

// The object's place in the world: its local values composed with its parents'. A parent's
// rotation (localEuler) turns its children's positions and axes; scales multiply axis by axis,
// which is exact for the uniform scales that turned parents carry.
Vector3 worldPosition(const SceneObject& object);
Vector3 worldScale(const SceneObject& object);
Matrix3 worldRotation(const SceneObject& object);
// A point given in the object's own axes and units, in the world.
Vector3 worldPoint(const SceneObject& object, Vector3 local);

}  // namespace engine
