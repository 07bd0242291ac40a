#pragma once

#include <cstdint>

#include "platform/engine/Component.h"

// The measurement diary. Owns the shared value that says which measurement it shows.
class GerenciadorMedidas : public engine::ComponentOf<GerenciadorMedidas> {
 public:
  static constexpr std::string_view kTypeName = "GerenciadorMedidas";
  static std::int32_t tipoParamscene;
};
