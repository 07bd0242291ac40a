#include "platform/engine/SkinnedMesh.h"

#include <nlohmann/json.hpp>
#include <string>

namespace engine {

void SkinnedMesh::dump(Json& out) const {
  Json shapes = Json::object();
  for (const auto& [index, weight] : weights_)
    shapes[std::to_string(index)] = weight;
  out = {{"blendShapes", shapes}};
}

}  // namespace engine
