#include "health/Vacinas.h"

#include <array>
#include <nlohmann/json.hpp>

namespace {

constexpr float kDeslocamento = -2000.0f;

void mostra(engine::SceneObject* obj, bool ativo) {
  if (obj) obj->setActive(ativo);
}

}  // namespace

void Vacinas::awake() {
  tipo_pessoa = 0;
  filtro_pessoa = 0;
  DesabilitaTotosPaineis();
  mostra(NavGeral, true);
}

void Vacinas::dump(engine::Json& out) const {
  out = {{"tipo_pessoa", tipo_pessoa}, {"filtro_pessoa", filtro_pessoa}};
}

engine::SceneObject* Vacinas::painelDaPessoa(int tipo) const {
  const std::array<engine::SceneObject*, 8> paineis = {NavPrematuro,
                                                       NavCriancas,
                                                       NavAdolecentesMasculino,
                                                       NavAdolecentesFeminino,
                                                       NavHomens,
                                                       NavMulheres,
                                                       NavIdosos,
                                                       NavGestantes};
  if (tipo < 0 || tipo >= static_cast<int>(paineis.size())) return nullptr;
  return paineis[tipo];
}

void Vacinas::DesabilitaTotosPaineis() {
  mostra(NavGeral, false);
  for (int tipo = 0; tipo < 8; ++tipo)
    mostra(painelDaPessoa(tipo), false);
  mostra(BtVoltar, false);
}

void Vacinas::AnimaPainel(engine::SceneObject* obj) {
  if (!obj) return;
  const engine::Vector3& p = obj->localPosition();
  obj->setLocalPosition({p.x, kDeslocamento, p.z});
}

void Vacinas::SelecionaTipoPessoa(int tipo) {
  tipo_pessoa = tipo;
  SelecionaTipoPessoaInterno();
}

void Vacinas::SelecionaTipoPessoaInterno() {
  AnimaPainel(NavRoot);
  DesabilitaTotosPaineis();
  mostra(BtVoltar, true);
  mostra(painelDaPessoa(tipo_pessoa), true);
}

void Vacinas::VoltaFiltroTipoPessoa() {
  tipo_pessoa = 0;
  filtro_pessoa = 0;
  DesabilitaTotosPaineis();
  mostra(BtVoltar, false);
  mostra(NavGeral, true);
  AnimaPainel(NavRoot);
}
