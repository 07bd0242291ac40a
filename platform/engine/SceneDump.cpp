#include "platform/engine/SceneDump.h"

#include <nlohmann/json.hpp>

#include "platform/engine/Camera.h"
#include "platform/engine/Engine.h"
#include "platform/engine/MeshBounds.h"
#include "platform/engine/RectTransform.h"
#include "platform/engine/Renderer.h"

namespace engine {

namespace {

Json vector3(const Vector3& v) {
  return Json::array({v.x, v.y, v.z});
}

// Where a shown, drawn 3D object lies on the screen, as the main camera sees its drawing.
std::optional<Rect> drawnRect(const SceneObject& object, const Camera* camera, MeshBounds& bounds) {
  if (!camera || !object.activeInHierarchy()) return std::nullopt;
  auto* renderer = object.getComponent<Renderer>();
  if (!renderer || !renderer->enabled() || object.getComponent<RectTransform>())
    return std::nullopt;
  const MeshBounds::Box& box = bounds.of(renderer->mesh);
  return camera->screenRect(object, box.low, box.high);
}

Json dumpObject(const SceneObject& object, const Camera* camera, MeshBounds& bounds) {
  Json components = Json::object();
  components["Transform"] = {{"localPosition", vector3(object.localPosition())},
                             {"localScale", vector3(object.localScale())},
                             {"localEuler", vector3(object.localEuler)}};
  for (const auto& component : object.components()) {
    Json state;
    component->dump(state);
    components[std::string(component->typeName())] = std::move(state);
  }
  // Materials are shared assets, shown with the renderer that draws with one.
  if (auto* renderer = object.getComponent<Renderer>(); renderer && renderer->material) {
    const auto& texture = renderer->material->mainTexture;
    components["Material"] = {{"mainTexture", texture ? Json(texture->name) : Json(nullptr)}};
  }
  Json entry = {{"path", object.path()},
                {"name", object.name()},
                {"active", object.activeSelf()},
                {"shown", object.activeInHierarchy()}};
  if (auto* rect = object.getComponent<RectTransform>(); rect && rect->laidOut()) {
    const Rect& r = rect->screenRect();
    entry["screenRect"] = {r.x, r.y, r.width, r.height};
  } else if (auto drawn = drawnRect(object, camera, bounds)) {
    entry["screenRect"] = {drawn->x, drawn->y, drawn->width, drawn->height};
  }
  entry["components"] = std::move(components);
  return entry;
}

}  // namespace

Json dumpObject(const SceneObject& object) {
  MeshBounds bounds(object.engine().resources());
  return dumpObject(object, mainCamera(object.engine()), bounds);
}

Json dumpObjects(const Engine& engine) {
  Json objects = Json::array();
  const Camera* camera = mainCamera(engine);
  MeshBounds bounds(engine.resources());
  engine.forEachObject(
      [&](SceneObject& object) { objects.push_back(dumpObject(object, camera, bounds)); });
  return objects;
}

}  // namespace engine
