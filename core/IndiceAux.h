#pragma once

#include <cstdint>

#include "platform/engine/Component.h"

// Holds the number of the book whose index is to be shown; it has no behaviour of its own.
class IndiceAux : public engine::ComponentOf<IndiceAux> {
 public:
  static constexpr std::string_view kTypeName = "IndiceAux";
  static std::int32_t Livros;
};
