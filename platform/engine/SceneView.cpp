#include "platform/engine/SceneView.h"

#include <nlohmann/json.hpp>

#include "platform/engine/Camera.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneDump.h"

namespace engine {

const std::string& SceneView::sceneName() const {
  return engine_.activeSceneName();
}

int SceneView::screenWidth() const {
  return engine_.screenWidth();
}

int SceneView::screenHeight() const {
  return engine_.screenHeight();
}

const Camera* SceneView::mainCamera() const {
  return engine::mainCamera(engine_);
}

void SceneView::forEachShown(
    const std::function<void(const SceneObject&, int depth)>& visit) const {
  std::function<void(const SceneObject&, int)> walk = [&](const SceneObject& object, int depth) {
    if (!object.activeInHierarchy() || object.pendingDestroy()) return;
    visit(object, depth);
    for (const auto& child : object.children())
      walk(*child, depth + 1);
  };
  for (const auto& root : engine_.sceneRoots())
    walk(*root, 0);
  for (const auto& root : engine_.survivorRoots())
    walk(*root, 0);
}

Json SceneView::dump(Json shared) const {
  return {{"scene", sceneName()}, {"shared", std::move(shared)}, {"objects", dumpObjects(engine_)}};
}

}  // namespace engine
