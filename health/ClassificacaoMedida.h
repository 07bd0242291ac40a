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

  // When a glucose reading was taken; each moment has cut-offs of its own.
  enum class MomentoGlicose { Jejum, AntesDaRefeicao, DepoisDaRefeicao, Aleatoria };

  // What a reading is classed against besides its value.
  struct Contexto {
    int alturaCm = 0;
    std::optional<MomentoGlicose> momento;
  };

  // Nothing for a kind without categories (water, coffee), a weight without a height or a
  // glucose without its moment.
  static std::optional<Categoria> de(LeituraMedida::Tipo tipo, const LeituraMedida::Valor& valor,
                                     const Contexto& contexto);
  static std::optional<Categoria> de(LeituraMedida::Tipo tipo, const LeituraMedida::Valor& valor);
  // Office readings.
  static Categoria pressao(double sistolica, double diastolica);
  // Readings taken at home, which have a lower threshold than office ones.
  static Categoria pressaoEmCasa(double sistolica, double diastolica);
  static Categoria glicoseJejum(double mgdl);
  static Categoria glicose(MomentoGlicose momento, double mgdl);
  static Categoria batimentosRepouso(double bpm);
  static Categoria imc(double indice);
};
