#pragma once

#include "platform/engine/Component.h"

namespace engine {

// A vertical layout group: places its children one under the other.
class VerticalLayout : public ComponentOf<VerticalLayout> {
 public:
  static constexpr std::string_view kTypeName = "VerticalLayout";

  int paddingBottom = 0;
  float spacing = 0;

  void dump(Json& out) const override { out = {{"paddingBottom", paddingBottom}}; }
};

}  // namespace engine
