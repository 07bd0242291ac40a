#include "platform/engine/Renderer.h"

#include <nlohmann/json.hpp>

namespace engine {

void Renderer::dump(Json& out) const {
  out = {{"enabled", enabled()}, {"material", material ? Json(material->name) : Json(nullptr)}};
}

}  // namespace engine
