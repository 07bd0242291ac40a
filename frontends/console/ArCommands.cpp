#include "frontends/console/ArCommands.h"

#include "platform/engine/Camera.h"
#include "platform/engine/Collider.h"
#include "platform/engine/Engine.h"

#include <optional>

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
  auto* collider = object.getComponent<engine::Collider>();
  if (!collider) return engine::worldPosition(object);
  return engine::worldPoint(object, collider->center);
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

namespace {

// "pose X Y Z [EX EY EZ]": the page's centre in metres from the camera (x right, y up, z away)
// and its Euler angles in degrees.
Result<tracking::Pose> parsePose(std::string_view text) {
  float values[6] = {0, 0, 0, 0, 0, 0};
  int count = 0;
  while (!text.empty()) {
    auto [word, rest] = splitWord(text);
    if (count == 6) return Error{"track: unexpected text after the pose: " + std::string(text)};
    auto value = parseFloat(word);
    if (!value) return Error{"track: not a number in the pose: " + std::string(word)};
    values[count] = *value;
    ++count;
    text = rest;
  }
  if (count != 3 && count != 6)
    return Error{"track: a pose is X Y Z in metres, then optionally EX EY EZ in degrees"};
  return tracking::Pose{{values[0], values[1], values[2]}, {values[3], values[4], values[5]}};
}

}  // namespace

void addTrackCommand(Console& console, App& app, std::function<void(int)> runFrames) {
  console.addCommand("track", [&app, runFrames](std::string_view arguments) -> Result<void> {
    auto [target, rest] = splitWord(arguments);
    auto [status, more] = splitWord(rest);
    auto [info, extra] = splitWord(more);
    if (info == "pose") {
      extra = more;
      info = {};
    }
    if (target.empty() || status.empty())
      return Error{"track: expected TARGET STATUS [INFO] [pose X Y Z [EX EY EZ]]"};
    std::optional<tracking::Pose> pose;
    if (!extra.empty()) {
      auto [keyword, numbers] = splitWord(extra);
      if (keyword != "pose")
        return Error{"track: unexpected text after the status information: " + std::string(extra)};
      ENGINE_TRY_ASSIGN(pose, parsePose(numbers));
    }
    if (!app.controls().scripts(ConsoleControls::Backend::Tracking))
      return Error{"track: the camera drives the tracker"};
    ENGINE_TRY(app.controls().track(target, status, info, pose));
    runFrames(1);
    return {};
  });
}
