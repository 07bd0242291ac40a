#pragma once

#include <optional>
#include <string>

#include "health/LeituraMedida.h"

// What to do now about a reading in a guideline's urgent range: measure again after resting,
// the 15 g sugar rule for a low glucose, and when to seek care or call 192. Readings outside
// those ranges have no alert. Like the categories, it informs and is no diagnosis.
//
//   auto a = AlertaLeitura::de(LeituraMedida::Tipo::Glicose, {60, std::nullopt});
//   a->texto;  // "Glicose baixa. Coma ou beba agora 15 g de açúcar ..."
class AlertaLeitura {
 public:
  struct Alerta {
    std::string texto;
    std::string fonte;
  };

  static std::optional<Alerta> de(LeituraMedida::Tipo tipo, const LeituraMedida::Valor& valor);
  // The alert as a label shows it, with its source; empty without one.
  static std::string texto(const std::optional<Alerta>& alerta);
};
