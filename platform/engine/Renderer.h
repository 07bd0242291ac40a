#pragma once

#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Material.h"

namespace engine {

// Draws its object with a material while enabled.
class Renderer : public ComponentOf<Renderer> {
 public:
  static constexpr std::string_view kTypeName = "Renderer";

  MaterialPtr material;
  // The packaged model it draws ("Modelos/Avatar", a .glb or .gltf file); empty: a box of its
  // object's size (panels, 3D buttons).
  std::string mesh;

  void dump(Json& out) const override;
};

}  // namespace engine
