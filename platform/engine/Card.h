#pragma once

#include "platform/engine/Component.h"

namespace engine {

// Draws its object's rectangle as a card of the theme (the surface colour, rounded corners and
// a soft shadow) behind the widgets on it, so that a group reads as one block on the page or
// over the camera's picture.
class Card : public ComponentOf<Card> {
 public:
  static constexpr std::string_view kTypeName = "Card";
};

}  // namespace engine
