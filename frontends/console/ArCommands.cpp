#include "frontends/console/ArCommands.h"

#include "platform/engine/Camera.h"
#include "platform/engine/Collider.h"
#include "platform/engine/Engine.h"

namespace {

using engine::Error;
using engine::Result;
using engine::SceneObject;

// The first shown object of that name or path, preferring one with a collider: a 2D button may
// carry the same name as the 3D one a person means to touch.
SceneObject* shownObject(engine::Engine& engine, std::string_view target) {
  SceneObject* found = nullptr;
  SceneObject* solid = nullptr;
  engine.forEachObject([&](SceneObject& object) {
    if (solid || !object.activeInHierarchy() || object.pendingDestroy()) return;
    if (object.name() != target && object.path() != target) return;
    if (!found) found = &object;
    if (object.getComponent<engine::Collider>()) solid = &object;
  });
  return solid ? solid : found;
}

// The centre of the object's collider, or its position when it has none.
engine::Vector3 touchPoint(const SceneObject& object) {
  engine::Vector3 position = engine::worldPosition(object);
  auto* collider = object.getComponent<engine::Collider>();
  if (!collider) return position;
  engine::Vector3 scale = engine::worldScale(object);
  return {position.x + collider->center.x * scale.x, position.y + collider->center.y * scale.y,
          position.z + collider->center.z * scale.z};
}

void queuePointer(engine::Engine& engine, engine::Input::EventKind kind, engine::Vector2 at) {
  engine.input().queue({kind, at});
}

}  // namespace

void addPointerCommands(Console& console, App& app, std::function<void(int)> runFrames) {
  console.addCommand("touch", [&app, runFrames](std::string_view target) -> Result<void> {
    if (target.empty()) return Error{"touch: missing object name"};
    auto& engine = app.engine();
    SceneObject* object = shownObject(engine, target);
    if (!object) return Error{"no shown 3D object: " + std::string(target)};
    engine::Camera* camera = engine::mainCamera(engine);
    if (!camera) return Error{"touch: the scene has no main camera"};
    auto at = camera->worldToScreen(touchPoint(*object));
    if (!at) return Error{"touch: " + std::string(target) + " is not in front of the camera"};
    queuePointer(engine, engine::Input::EventKind::PointerDown, *at);
    queuePointer(engine, engine::Input::EventKind::PointerUp, *at);
    runFrames(2);
    return {};
  });
  console.addCommand("pointer", [&app, runFrames](std::string_view arguments) -> Result<void> {
    auto [action, rest] = splitWord(arguments);
    if (action != "down" && action != "move" && action != "up")
      return Error{"pointer: expected down, move or up, got \"" + std::string(action) + "\""};
    auto [xText, yText] = splitWord(rest);
    ENGINE_TRY_ASSIGN(const float x, parseFloat(xText));
    ENGINE_TRY_ASSIGN(const float y, parseFloat(yText));
    auto kind = action == "down"   ? engine::Input::EventKind::PointerDown
                : action == "move" ? engine::Input::EventKind::PointerMove
                                   : engine::Input::EventKind::PointerUp;
    queuePointer(app.engine(), kind, {x, y});
    runFrames(1);
    return {};
  });
}

void addTrackCommand(Console& console, App& app, std::function<void(int)> runFrames) {
  console.addCommand("track", [&app, runFrames](std::string_view arguments) -> Result<void> {
    auto [target, rest] = splitWord(arguments);
    auto [status, more] = splitWord(rest);
    auto [info, extra] = splitWord(more);
    if (target.empty() || status.empty()) return Error{"track: expected TARGET STATUS [INFO]"};
    if (!extra.empty())
      return Error{"track: unexpected text after the status information: " + std::string(extra)};
    if (!app.controls().scripts(ConsoleControls::Backend::Tracking))
      return Error{"track: the camera drives the tracker"};
    ENGINE_TRY(app.controls().track(target, status, info));
    runFrames(1);
    return {};
  });
}
