#pragma once

#include <optional>
#include <string>

#include "health/LeituraMedida.h"

// What a reading means by a published guideline: the category's name in Portuguese, the
// guideline it comes from and how far from the healthy range it lies (0 inside it). It informs
// and is not a diagnosis.
//
//   auto c = ClassificacaoMedida::de(LeituraMedida::Tipo::Pressao, {135, 82});
//   c->nome;     // "pré-hipertensão"
class ClassificacaoMedida {
 public:
  struct Categoria {
    std::string nome;
    std::string fonte;
    int afastamento = 0;
  };

  // Nothing for a kind without categories (water, coffee) or a weight without a height.
  static std::optional<Categoria> de(LeituraMedida::Tipo tipo, const LeituraMedida::Valor& valor,
                                     int alturaCm = 0);
  static Categoria pressao(double sistolica, double diastolica);
  static Categoria glicoseJejum(double mgdl);
  static Categoria batimentosRepouso(double bpm);
  static Categoria imc(double indice);
};
