#pragma once

#include <functional>
#include <string>

#include "platform/engine/Component.h"

namespace engine {

class Camera;
class Engine;
class SceneObject;

// What a renderer, or any other reader of the screen, may see of the engine: the widget and 3D
// state of the active scene and of the survivors, read-only. It changes only while a frame
// runs, so read it between frames on the main thread.
//
//   engine::SceneView view(engine);
//   view.forEachShown([&](const engine::SceneObject& object, int depth) {
//     if (auto* label = object.getComponent<engine::Label>()) drawText(*label, depth);
//   });
class SceneView {
 public:
  explicit SceneView(const Engine& engine) : engine_(engine) {}

  const std::string& sceneName() const;
  int screenWidth() const;
  int screenHeight() const;
  // The camera that the 3D state is seen through; nullptr when the scene has none.
  const Camera* mainCamera() const;
  // Every shown object (active in the hierarchy and not being destroyed), scene first, then
  // the survivors, in hierarchy order; depth 0 for a root. A hidden object's subtree is
  // skipped.
  void forEachShown(const std::function<void(const SceneObject&, int depth)>& visit) const;
  // Every object's state as one JSON value: {"scene", "shared", "objects"} as the console's
  // dump prints it; shared holds the values that the app shares between screens.
  Json dump(Json shared) const;

 private:
  const Engine& engine_;
};

}  // namespace engine
