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

Vector3 worldPosition(const SceneObject& object) {
  if (!object.parent()) return object.localPosition();
  Vector3 origin = worldPosition(*object.parent());
  Vector3 scale = worldScale(*object.parent());
  return {origin.x + object.localPosition().x * scale.x,
          origin.y + object.localPosition().y * scale.y,
          origin.z + object.localPosition().z * scale.z};
}

void Collider::dump(Json& out) const {
  out = {{"enabled", enabled()}};
}

}  // namespace engine
