#include "platform/engine/Picking.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "platform/engine/Collider.h"
#include "platform/engine/Engine.h"

namespace engine {

namespace {

// Slab test in the box's own axes: the distance at which the ray enters the box, if it does
// from outside.
std::optional<float> entryDistance(const Ray& ray, const Collider& collider) {
  const SceneObject& object = collider.object();
  const Vector3 scale = worldScale(object);
  const Vector3 centre = worldPoint(object, collider.center);
  const Matrix3 toBox = worldRotation(object).transposed();
  const Vector3 start =
      toBox * Vector3{ray.origin.x - centre.x, ray.origin.y - centre.y, ray.origin.z - centre.z};
  const Vector3 heading = toBox * ray.direction;
  const float origin[3] = {start.x, start.y, start.z};
  const float direction[3] = {heading.x, heading.y, heading.z};
  const float half[3] = {std::fabs(collider.size.x * scale.x) / 2,
                         std::fabs(collider.size.y * scale.y) / 2,
                         std::fabs(collider.size.z * scale.z) / 2};
  float enter = -std::numeric_limits<float>::infinity();
  float leave = std::numeric_limits<float>::infinity();
  for (int axis = 0; axis < 3; ++axis) {
    float low = -half[axis] - origin[axis];
    float high = half[axis] - origin[axis];
    if (direction[axis] == 0) {
      if (low > 0 || high < 0) return std::nullopt;
      continue;
    }
    float t1 = low / direction[axis];
    float t2 = high / direction[axis];
    enter = std::max(enter, std::min(t1, t2));
    leave = std::min(leave, std::max(t1, t2));
  }
  if (enter > leave || enter < 0) return std::nullopt;
  return enter;
}

std::vector<Component*> enabledComponents(const SceneObject& object) {
  std::vector<Component*> found;
  for (const auto& component : object.components()) {
    if (component->enabled()) found.push_back(component.get());
  }
  return found;
}

Collider* colliderUnderPointer(Engine& engine) {
  // A press that a widget took does not reach the 3D scene behind it.
  if (!engine.input().pointerDown() || engine.widgetInput().tookPress()) return nullptr;
  Camera* camera = mainCamera(engine);
  if (!camera) {
    engine.log().error("pointer picking: the scene has no main camera");
    return nullptr;
  }
  auto hit = raycast(engine, camera->ray(engine.input().pointerPosition()));
  return hit ? hit->collider : nullptr;
}

}  // namespace

std::optional<RayHit> raycast(const Engine& engine, const Ray& ray) {
  std::optional<RayHit> nearest;
  engine.forEachObject([&](SceneObject& object) {
    if (!object.activeInHierarchy() || object.pendingDestroy()) return;
    for (const auto& component : object.components()) {
      auto* collider = dynamic_cast<Collider*>(component.get());
      if (!collider || !collider->enabled()) continue;
      auto distance = entryDistance(ray, *collider);
      if (distance && (!nearest || *distance < nearest->distance))
        nearest = RayHit{collider, *distance};
    }
  });
  return nearest;
}

SceneObject* pickUnderPointer(Engine& engine) {
  Collider* collider = colliderUnderPointer(engine);
  return collider ? &collider->object() : nullptr;
}

void dispatchPointerPress(Engine& engine) {
  if (!engine.input().pointerDown() || !mainCamera(engine)) return;
  Collider* collider = colliderUnderPointer(engine);
  if (!collider) return;
  for (Component* component : enabledComponents(collider->object())) {
    if (component->isActiveAndEnabled()) component->onPointerDown();
  }
}

}  // namespace engine
