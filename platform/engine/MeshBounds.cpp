#include "platform/engine/MeshBounds.h"

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>

#include "platform/engine/Resources.h"

namespace engine {

namespace {

// The description of a model: a .gltf file is one; a .glb file carries it as its first chunk.
std::string description(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  char header[20] = {};
  if (!in.read(header, sizeof header)) return {};
  if (std::memcmp(header, "glTF", 4) != 0) {
    in.clear();
    in.seekg(0);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  std::uint32_t length = 0;
  std::memcpy(&length, header + 12, sizeof length);
  // A chunk longer than the file is a broken file, not a reason to take that much memory.
  std::error_code error;
  const auto size = std::filesystem::file_size(file, error);
  if (error || length > size) return {};
  std::string text(length, '\0');
  if (!in.read(text.data(), length)) return {};
  return text;
}

}  // namespace

const MeshBounds::Box& MeshBounds::of(const std::string& meshPath) {
  auto it = known_.find(meshPath);
  if (it != known_.end()) return it->second;
  return known_.emplace(meshPath, read(meshPath)).first->second;
}

MeshBounds::Box MeshBounds::read(const std::string& meshPath) const {
  if (meshPath.empty()) return {};
  auto file = resources_.locate(meshPath, {".glb", ".gltf"});
  if (!file) return {};
  auto model = nlohmann::json::parse(description(*file), nullptr, false);
  if (model.is_discarded() || !model.contains("meshes") || !model.contains("accessors")) return {};
  constexpr float inf = std::numeric_limits<float>::infinity();
  float low[3] = {inf, inf, inf};
  float high[3] = {-inf, -inf, -inf};
  for (const auto& mesh : model["meshes"]) {
    for (const auto& primitive : mesh.value("primitives", nlohmann::json::array())) {
      const auto index =
          primitive.value("attributes", nlohmann::json::object()).value("POSITION", -1);
      if (index < 0 || index >= static_cast<int>(model["accessors"].size())) continue;
      const auto& accessor = model["accessors"][static_cast<std::size_t>(index)];
      if (!accessor.contains("min") || !accessor.contains("max")) continue;
      for (std::size_t k = 0; k < 3; ++k) {
        low[k] = std::min(low[k], accessor["min"][k].get<float>());
        high[k] = std::max(high[k], accessor["max"][k].get<float>());
      }
    }
  }
  if (low[0] > high[0]) return {};
  return {{low[0], low[1], low[2]}, {high[0], high[1], high[2]}};
}

}  // namespace engine
