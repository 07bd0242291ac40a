/*
 * Walks the user through nested check-up panels: a kind of person, a filter, a kind of
 * information, then the text itself. Each step hides every panel and button, then shows those of
 * its own level. tipo_pessoa and filtro_pessoa carry the choices from one level to the next, and
 * SelecuinaTipoInfo combines them with its argument into the path of the text to load.
 */
#include "health/ControleChecdkup.h"

#include <array>
#include <nlohmann/json.hpp>

#include "platform/engine/Engine.h"

namespace {

constexpr float kDeslocamento = -2000.0f;

// Indexed by tipo_pessoa, in the same order as the panels in painelDaPessoa. These spellings form
// part of the resource path, so changing one changes which text is looked up.
constexpr std::array<const char*, 6> kPessoas = {"Criancas", "Adolecente", "Homens",
                                                 "Mulheres", "Idosos",     "Gestantes"};
constexpr std::array<const char*, 4> kTiposInfo = {"Consultas", "Exames", "Outros", "Dicas"};

// Accepts null, so a scene may leave any of these references unset.
void mostra(engine::SceneObject* obj, bool ativo) {
  if (obj) obj->setActive(ativo);
}

}  // namespace

// Person 2, information 1 and filter 3 give "Exames/Homens_3". An index outside its table gives an
// empty path; the filter is not checked.
std::string ControleChecdkup::caminhoTexto(int tipoPessoa, int tipoInfo, int filtro) {
  if (tipoPessoa < 0 || tipoPessoa >= static_cast<int>(kPessoas.size())) return {};
  if (tipoInfo < 0 || tipoInfo >= static_cast<int>(kTiposInfo.size())) return {};
  return std::string(kTiposInfo[tipoInfo]) + "/" + kPessoas[tipoPessoa] + "_" +
         std::to_string(filtro);
}

void ControleChecdkup::awake() {
  tipo_pessoa = 0;
  filtro_pessoa = 0;
  DesabilitaTotosPaineis();
  mostra(NavGeral, true);
}

void ControleChecdkup::dump(engine::Json& out) const {
  out = {{"tipo_pessoa", tipo_pessoa}, {"filtro_pessoa", filtro_pessoa}};
}

engine::SceneObject* ControleChecdkup::painelDaPessoa(int tipo) const {
  const std::array<engine::SceneObject*, 6> paineis = {NavCriancas, NavAdolecentes, NavHomens,
                                                       NavMulheres, NavIdosos,      NavGestantes};
  if (tipo < 0 || tipo >= static_cast<int>(paineis.size())) return nullptr;
  return paineis[tipo];
}

// Has to run before a level shows its own objects, since it would hide them again. The back
// buttons are included, so each level must turn on the one it needs.
void ControleChecdkup::DesabilitaTotosPaineis() {
  for (engine::SceneObject* obj :
       {NavGeral, NavRespostas, NavCriancas, NavAdolecentes, NavHomens, NavMulheres, NavIdosos,
        NavGestantes, NavConteudoResp, btVoltarN1, btVoltarN2, btVoltarN3, btBtGeral}) {
    mostra(obj, false);
  }
}

// Sets only the height, at once and to a fixed value, so repeated calls leave the panel in the
// same place.
void ControleChecdkup::AnimaPainel(engine::SceneObject* obj) {
  if (!obj) return;
  const engine::Vector3& p = obj->localPosition();
  obj->setLocalPosition({p.x, kDeslocamento, p.z});
}

void ControleChecdkup::SelecionaTipoPessoa(int tipo) {
  tipo_pessoa = tipo;
  SelecionaTipoPessoaInterno();
}

// Separate from SelecionaTipoPessoa so that VoltaFiltroPessoa can show the panel of the person
// already stored. An unknown type shows the buttons without a panel.
void ControleChecdkup::SelecionaTipoPessoaInterno() {
  DesabilitaTotosPaineis();
  mostra(btVoltarN1, true);
  mostra(btBtGeral, true);
  AnimaPainel(NavRoot);
  mostra(painelDaPessoa(tipo_pessoa), true);
}

void ControleChecdkup::SelecionaFiltroPessoa(int valor) {
  AnimaPainel(NavRoot);
  filtro_pessoa = valor;
  DesabilitaTotosPaineis();
  mostra(btVoltarN2, true);
  mostra(btBtGeral, true);
  mostra(NavRespostas, true);
}

void ControleChecdkup::SelecuinaTipoInfo(int tipo) {
  DesabilitaTotosPaineis();
  mostra(NavConteudoResp, true);
  mostra(btVoltarN3, true);
  mostra(btBtGeral, true);
  AnimaPainel(NavRoot);
  const std::string caminho = caminhoTexto(tipo_pessoa, tipo, filtro_pessoa);
  // The content panel is already visible here, so with an empty path the label keeps its earlier
  // text.
  if (caminho.empty() || !ConteudoResp) return;
  ConteudoResp->setText(ReadString(caminho));
}

// Goes back from the text to the kinds of information; both stored choices stay, so another kind
// can be opened for the same person and filter.
void ControleChecdkup::VoltaFiltroResult() {
  DesabilitaTotosPaineis();
  AnimaPainel(NavRoot);
  mostra(NavRespostas, true);
  mostra(btVoltarN2, true);
  mostra(btBtGeral, true);
}

void ControleChecdkup::VoltaFiltroPessoa() {
  DesabilitaTotosPaineis();
  AnimaPainel(NavRoot);
  SelecionaTipoPessoaInterno();
  mostra(btVoltarN1, true);
  mostra(btBtGeral, true);
}

// Back to the first level, and the one way back that also clears both choices.
void ControleChecdkup::VoltaFiltroTipoPessoa() {
  AnimaPainel(NavRoot);
  tipo_pessoa = 0;
  filtro_pessoa = 0;
  DesabilitaTotosPaineis();
  mostra(NavGeral, true);
}

// "Exames/Homens_3" is loaded as "checkup/Exames/Homens_3". A failed load is logged as a warning
// and kTextoIndisponivel is returned, so the caller always has a text to show.
std::string ControleChecdkup::ReadString(const std::string& arq_texto) {
  const std::string caminho = "checkup/" + arq_texto;
  auto texto = engine().resources().loadText(caminho);
  if (texto) return *texto;
  engine().log().warning("ControleChecdkup: " + texto.error().message);
  return std::string(kTextoIndisponivel);
}
