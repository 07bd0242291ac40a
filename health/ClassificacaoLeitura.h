#pragma once

#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Label.h"

class GerenciadorMedidas;
struct TipoDeMedida;

// Beside the diary's value: what the value on the sliders and the last saved one mean by the
// kind's guideline, with the guideline named and a reminder that it is no diagnosis. A weight is
// classed through the body-mass index once a height has been given to the BMI screen.
class ClassificacaoLeitura : public engine::ComponentOf<ClassificacaoLeitura> {
 public:
  static constexpr std::string_view kTypeName = "ClassificacaoLeitura";

  GerenciadorMedidas* diario = nullptr;
  engine::Label* classificacao = nullptr;

  void update() override;

  // What the label says for a kind, the value on the sliders and the last saved one (each the
  // text a screen stores, "120/80"); empty when the kind has no categories.
  static std::string texto(const TipoDeMedida& especie, const std::string& atual,
                           const std::string& ultimo, int alturaCm);

 private:
  std::string chave_;
};
