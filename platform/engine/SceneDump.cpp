#include "platform/engine/SceneDump.h"

#include <nlohmann/json.hpp>

#include "platform/engine/Engine.h"
#include "platform/engine/RectTransform.h"
#include "platform/engine/Renderer.h"

namespace engine {

namespace {

Json vector3(const Vector3& v) {
  return Json::array({v.x, v.y, v.z});
}

}  // namespace

Json dumpObject(const SceneObject& object) {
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
  }
  entry["components"] = std::move(components);
  return entry;
}

Json dumpObjects(const Engine& engine) {
  Json objects = Json::array();
  engine.forEachObject([&](SceneObject& object) { objects.push_back(dumpObject(object)); });
  return objects;
}

}  // namespace engine
