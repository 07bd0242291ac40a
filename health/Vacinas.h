#pragma once

#include <cstdint>

#include "platform/engine/Component.h"
#include "platform/engine/SceneObject.h"

// The vaccination guide: a start panel with one button per kind of person, and one calendar
// panel per kind, with a back button to the start panel. The calendars are scene content.
class Vacinas : public engine::ComponentOf<Vacinas> {
 public:
  static constexpr std::string_view kTypeName = "Vacinas";

  std::int32_t tipo_pessoa = 0;
  std::int32_t filtro_pessoa = 0;
  engine::SceneObject* NavRoot = nullptr;
  engine::SceneObject* NavGeral = nullptr;
  engine::SceneObject* NavPrematuro = nullptr;
  engine::SceneObject* NavCriancas = nullptr;
  engine::SceneObject* NavAdolecentesMasculino = nullptr;
  engine::SceneObject* NavAdolecentesFeminino = nullptr;
  engine::SceneObject* NavHomens = nullptr;
  engine::SceneObject* NavMulheres = nullptr;
  engine::SceneObject* NavIdosos = nullptr;
  engine::SceneObject* NavGestantes = nullptr;
  engine::SceneObject* BtVoltar = nullptr;

  // The screen opens on the start panel as soon as its scene is built.
  void awake() override;
  void dump(engine::Json& out) const override;

  void SelecionaTipoPessoa(int tipo);
  void VoltaFiltroTipoPessoa();

  void DesabilitaTotosPaineis();
  void AnimaPainel(engine::SceneObject* obj);

 private:
  void SelecionaTipoPessoaInterno();
  engine::SceneObject* painelDaPessoa(int tipo) const;
};
