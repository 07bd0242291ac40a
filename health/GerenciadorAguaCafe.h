#pragma once

#include <cstdint>
#include <string>

#include "platform/engine/Component.h"

// The water and coffee counter. Also owns three of the shared values: which counter to show,
// and the selected pre-attendance topic and answer path.
class GerenciadorAguaCafe : public engine::ComponentOf<GerenciadorAguaCafe> {
 public:
  static constexpr std::string_view kTypeName = "GerenciadorAguaCafe";
  static std::int32_t tipoParamscene;
  static std::string idPreatendimento;
  static std::string idPreatendimentoDt;
};
