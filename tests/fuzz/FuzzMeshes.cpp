// glTF meshes as the renderer reads them, up to what it hands the GL: any bytes give parts or an
// error, and every part holds what drawing it reads (whole vertices, an attribute row and the
// offsets of each morph target per vertex, triangles whose corners are vertices).

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/render/Mesh.h"

namespace {

// In a folder of its own, so that a file the mesh names beside it is never found.
const std::filesystem::path& meshFile() {
  // The folder's name outlives the path, which is gone before the exit handler runs.
  static char folder[] = "/tmp/FuzzMeshes-XXXXXX";
  static const std::filesystem::path file = [] {
    if (!mkdtemp(folder)) std::abort();
    // Gone when the run ends, as libFuzzer ends it with exit.
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(folder, ignored);
    });
    return std::filesystem::path(folder) / "mesh.glb";
  }();
  return file;
}

bool drawable(const render::Mesh::Part& part) {
  const auto& positions = part.primitive.positions;
  const std::size_t vertices = positions.size() / 3;
  if (vertices == 0 || positions.size() % 3 != 0) return false;
  if (part.attributes.size() != vertices * 9) return false;
  if (part.indices.empty() || std::any_of(part.indices.begin(), part.indices.end(),
                                          [vertices](std::uint32_t i) { return i >= vertices; }))
    return false;
  return std::all_of(
      part.primitive.targets.begin(), part.primitive.targets.end(),
      [&positions](const auto& offsets) { return offsets.size() == positions.size(); });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
  {
    std::ofstream out(meshFile(), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    if (!out) std::abort();
  }
  auto parts = render::Mesh::read(meshFile());
  if (!parts) return 0;
  if (!std::all_of(parts->begin(), parts->end(), drawable)) std::abort();
  return 0;
}
