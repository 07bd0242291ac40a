#include "platform/engine/ApplicationPause.h"

#include <vector>

#include "platform/engine/Engine.h"

namespace engine {

void reportApplicationPause(Engine& engine, bool paused) {
  // A handler may destroy objects or add components: take the list first.
  std::vector<Component*> listeners;
  engine.forEachObject([&](SceneObject& object) {
    if (!object.activeInHierarchy() || object.pendingDestroy()) return;
    for (const auto& component : object.components())
      listeners.push_back(component.get());
  });
  for (Component* component : listeners)
    component->onApplicationPause(paused);
}

}  // namespace engine
