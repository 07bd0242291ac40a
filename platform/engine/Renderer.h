#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Material.h"

namespace engine {

// Draws its object with a material while enabled.
class Renderer : public ComponentOf<Renderer> {
 public:
  static constexpr std::string_view kTypeName = "Renderer";

  MaterialPtr material;

  void dump(Json& out) const override {
    out = {{"enabled", enabled()}, {"material", material ? Json(material->name) : Json(nullptr)}};
  }
};

}  // namespace engine
