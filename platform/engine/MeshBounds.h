#pragma once

#include <map>
#include <string>

#include "platform/engine/Math.h"

namespace engine {

class Resources;

// The box that a renderer's drawing fills in its object's own axes, before the object's scale:
// a packaged model's limits as its file states them, or the unit box that the renderer draws
// for a renderer without a model or whose model cannot be read. Each model's file is read
// once, its description only.
//
//   MeshBounds bounds(engine.resources());
//   MeshBounds::Box box = bounds.of(renderer.mesh);
class MeshBounds {
 public:
  struct Box {
    Vector3 low{-0.5f, -0.5f, -0.5f};
    Vector3 high{0.5f, 0.5f, 0.5f};
  };

  explicit MeshBounds(const Resources& resources) : resources_(resources) {}

  const Box& of(const std::string& meshPath);

 private:
  Box read(const std::string& meshPath) const;

  const Resources& resources_;
  std::map<std::string, Box> known_;
};

}  // namespace engine
