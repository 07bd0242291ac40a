#pragma once

#include <optional>

#include "platform/engine/Camera.h"

namespace engine {

class Collider;
class Engine;
class SceneObject;

// The nearest collider that a ray enters.
struct RayHit {
  Collider* collider = nullptr;
  float distance = 0;
};

// Casts a ray of unlimited length against every enabled box collider on a shown object; a
// collider that the ray starts inside is not hit. Equal distances go to the earlier object
// in hierarchy order.
std::optional<RayHit> raycast(const Engine& engine, const Ray& ray);

// What a picking component's per-frame step asks: when the primary pointer went down in this
// frame, not on a widget (WidgetInput.h), the object of the nearest collider under the pointer as
// seen from the main camera; otherwise, or when nothing is hit, nullptr. Without a main camera it
// logs the fault.
//
//   if (auto* hit = engine::pickUnderPointer(engine())) verificaCollider(hit->name());
SceneObject* pickUnderPointer(Engine& engine);

// Run by the engine once a frame, after the start steps and before the per-frame steps: when
// the primary pointer went down on a collider, every enabled component of that collider's
// object gets onPointerDown.
void dispatchPointerPress(Engine& engine);

}  // namespace engine
