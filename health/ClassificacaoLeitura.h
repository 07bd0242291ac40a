#pragma once

#include <optional>
#include <string>
#include <vector>

#include "health/ClassificacaoMedida.h"
#include "platform/engine/Component.h"
#include "platform/engine/Dropdown.h"
#include "platform/engine/Label.h"
#include "platform/engine/SceneObject.h"

class GerenciadorMedidas;
struct TipoDeMedida;

// Beside the diary's value: what the value the user set and the last saved one mean by the
// kind's guideline, with the guideline named and a reminder that it is no diagnosis, and what
// to do now when the value set is in an urgent range. A weight is classed through the body-mass
// index once a height has been given to the BMI screen; a glucose by the moment of the reading,
// asked on the screen and not stored, so only the value set now is classed.
class ClassificacaoLeitura : public engine::ComponentOf<ClassificacaoLeitura> {
 public:
  static constexpr std::string_view kTypeName = "ClassificacaoLeitura";

  GerenciadorMedidas* diario = nullptr;
  engine::Label* classificacao = nullptr;
  // What to do now (optional).
  engine::Label* alerta = nullptr;
  // When a glucose was measured: shown only for the kinds that ask it (optional).
  engine::Dropdown* momento = nullptr;
  engine::SceneObject* momentoObj = nullptr;

  void start() override;
  void update() override;

  // The drop-down's options: first the prompt that no moment is chosen, then each moment in
  // the order of ClassificacaoMedida::MomentoGlicose.
  static std::vector<std::string> opcoesDeMomento();
  static std::optional<ClassificacaoMedida::MomentoGlicose> momentoDaOpcao(int opcao);

  // What the label says for a kind, the value the user set (empty before one is set) and the
  // last saved one (each the text a screen stores, "120/80"); empty when the kind has no
  // categories.
  static std::string texto(const TipoDeMedida& especie, const std::string& atual,
                           const std::string& ultimo,
                           const ClassificacaoMedida::Contexto& contexto);

 private:
  std::string chave_;
};
