#pragma once

#include <cstdint>
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Label.h"
#include "platform/engine/SceneObject.h"

// The check-up guide: four levels from a kind of person (level 0) through a filter on that
// person's panel (1) and a kind of information (2) to the text read from
// "checkup/<Tipo>/<Pessoa>_<filtro>" (3). Exactly one level's panel is shown at a time.
class ControleChecdkup : public engine::ComponentOf<ControleChecdkup> {
 public:
  static constexpr std::string_view kTypeName = "ControleChecdkup";
  static constexpr std::string_view kTextoIndisponivel =
      "Este texto não está disponível no momento. Tente novamente mais tarde.";

  std::int32_t tipo_pessoa = 0;
  std::int32_t filtro_pessoa = 0;
  engine::SceneObject* NavRoot = nullptr;
  engine::SceneObject* NavGeral = nullptr;
  engine::SceneObject* NavCriancas = nullptr;
  engine::SceneObject* NavAdolecentes = nullptr;
  engine::SceneObject* NavHomens = nullptr;
  engine::SceneObject* NavMulheres = nullptr;
  engine::SceneObject* NavIdosos = nullptr;
  engine::SceneObject* NavGestantes = nullptr;
  engine::SceneObject* NavRespostas = nullptr;
  engine::SceneObject* NavConteudoResp = nullptr;
  engine::Label* ConteudoResp = nullptr;
  engine::SceneObject* btVoltarN1 = nullptr;
  engine::SceneObject* btVoltarN2 = nullptr;
  engine::SceneObject* btVoltarN3 = nullptr;
  engine::SceneObject* btBtGeral = nullptr;

  // The screen opens on level 0 as soon as its scene is built.
  void awake() override;
  void dump(engine::Json& out) const override;

  void SelecionaTipoPessoa(int tipo);
  void SelecionaFiltroPessoa(int valor);
  void SelecuinaTipoInfo(int tipo);
  void VoltaFiltroResult();
  void VoltaFiltroPessoa();
  void VoltaFiltroTipoPessoa();

  void DesabilitaTotosPaineis();
  void AnimaPainel(engine::SceneObject* obj);
  // The text of "checkup/<arq_texto>"; when it cannot be read, a notice for the user (the error
  // goes to the log).
  std::string ReadString(const std::string& arq_texto);

  // The resource path below "checkup/" for a kind of person, kind of information and filter;
  // empty when either kind is outside its table.
  static std::string caminhoTexto(int tipoPessoa, int tipoInfo, int filtro);

 private:
  void SelecionaTipoPessoaInterno();
  engine::SceneObject* painelDaPessoa(int tipo) const;
};
