#include "platform/engine/Collider.h"

#include <nlohmann/json.hpp>

#include "platform/engine/SceneObject.h"

namespace engine {

Vector3 worldScale(const SceneObject& object) {
  Vector3 scale = object.localScale();
  for (const SceneObject* p = object.parent(); p; p = p->parent()) {
    scale = {scale.x * p->localScale().x, scale.y * p->localScale().y, scale.z * p->localScale().z};
  }
  return scale;
}

Matrix3 worldRotation(const SceneObject& object) {
  Matrix3 rotation = Matrix3::fromEuler(object.localEuler);
  for (const SceneObject* p = object.parent(); p; p = p->parent())
    rotation = Matrix3::fromEuler(p->localEuler) * rotation;
  return rotation;
}

Vector3 worldPoint(const SceneObject& object, Vector3 local) {
  const Vector3 scale = worldScale(object);
  const Vector3 turned =
      worldRotation(object) * Vector3{local.x * scale.x, local.y * scale.y, local.z * scale.z};
  const Vector3 origin = worldPosition(object);
  return {origin.x + turned.x, origin.y + turned.y, origin.z + turned.z};
}

Vector3 worldPosition(const SceneObject& object) {
  if (!object.parent()) return object.localPosition();
  return worldPoint(*object.parent(), object.localPosition());
}

void Collider::dump(Json& out) const {
  out = {{"enabled", enabled()}};
}

}  // namespace engine
