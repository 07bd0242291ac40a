#pragma once

#include "platform/engine/Component.h"

namespace engine {

// Draws the widgets below its object (a world-space panel over a printed page) while enabled.
class Canvas : public ComponentOf<Canvas> {
 public:
  static constexpr std::string_view kTypeName = "Canvas";

  void dump(Json& out) const override;
};

}  // namespace engine
