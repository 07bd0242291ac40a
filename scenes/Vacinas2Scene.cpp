#include <array>
#include <string>

#include "ar/CarregaIndice.h"
#include "core/ManagerLinks.h"
#include "health/RetornoPainel.h"
#include "health/Vacinas.h"
#include "scenes/BotaoOuvir.h"
#include "scenes/SceneKit.h"
#include "scenes/Scenes.h"

namespace scenes {

namespace {

using engine::SceneObject;

struct Calendario {
  const char* painel;
  const char* botao;
  const char* titulo;
};

constexpr std::array<Calendario, 8> kCalendarios = {{
    {"NavPrematuro", "btPrematuro", "Bebês prematuros"},
    {"NavCriancas", "btCriancas", "Crianças (do nascimento aos 14 anos)"},
    {"NavAdolecentesMasculino", "btAdolecentesMasculino", "Adolescentes — meninos (10 a 19 anos)"},
    {"NavAdolecentesFeminino", "btAdolecentesFeminino", "Adolescentes — meninas (10 a 19 anos)"},
    {"NavHomens", "btHomens", "Homens (20 a 59 anos)"},
    {"NavMulheres", "btMulheres", "Mulheres (20 a 59 anos)"},
    {"NavIdosos", "btIdosos", "Pessoas com 60 anos ou mais"},
    {"NavGestantes", "btGestantes", "Gestantes"},
}};

// One label per line of the panel's calendar ("Vacina — dose — quando"), in the file's order.
void entradas(engine::Engine& engine, SceneObject& painel, const std::string& recurso) {
  auto texto = engine.resources().loadText(recurso);
  if (!texto) {
    engine.log().warning("scene calendar missing: " + texto.error().message);
    scene_kit::label(painel, "Erro",
                     "Calendário indisponível no momento. Consulte a unidade de saúde.");
    return;
  }
  int numero = 0;
  for (std::string linha : CarregaIndice::divideLinhas(*texto)) {
    if (!linha.empty() && linha.back() == '\r') linha.pop_back();
    if (!linha.empty()) scene_kit::label(painel, "Vacina" + std::to_string(numero++), linha);
  }
}

SceneObject& calendario(engine::Engine& engine, SceneObject& root, const Calendario& c) {
  auto& painel = scene_kit::card(root, c.painel, false);
  scene_kit::label(painel, "Titulo", c.titulo, 18);
  scene_kit::label(painel, "Legenda", "Vacina — dose — quando", 12);
  entradas(engine, painel, std::string("Vacinas/") + c.painel);
  scene_kit::label(painel, "Aviso",
                   "Leve a caderneta de vacinação à unidade de saúde e confirme as doses com "
                   "a equipe: o calendário muda com o tempo.",
                   12);
  scene_kit::botaoOuvir(painel, "btOuvirCalendario", {}, &painel);
  return painel;
}

}  // namespace

void buildVacinas2(engine::Engine& engine) {
  auto& canvas = scene_kit::canvas(engine, "Canvas");
  auto& hub = canvas.addComponent<ManagerLinks>();
  auto& vacinas = canvas.addComponent<Vacinas>();
  scene_kit::title(canvas, "Titulo", "Guia de vacinação");
  auto& root = scene_kit::panel(canvas, "NavRoot");
  // The guide moves the panel away at every change of level; this brings it back.
  root.addComponent<RetornoPainel>();
  vacinas.NavRoot = &root;
  auto& geral = scene_kit::card(root, "NavGeral");
  scene_kit::label(geral, "Pergunta", "Veja o calendário de vacinação de:", 18);
  for (std::size_t i = 0; i < kCalendarios.size(); ++i) {
    const int tipo = static_cast<int>(i);
    scene_kit::button(geral, kCalendarios[i].botao, kCalendarios[i].titulo,
                      "Vacinas.SelecionaTipoPessoa(" + std::to_string(tipo) + ")",
                      [&vacinas, tipo] { vacinas.SelecionaTipoPessoa(tipo); });
  }
  vacinas.NavGeral = &geral;
  std::array<SceneObject**, 8> campos = {&vacinas.NavPrematuro,
                                         &vacinas.NavCriancas,
                                         &vacinas.NavAdolecentesMasculino,
                                         &vacinas.NavAdolecentesFeminino,
                                         &vacinas.NavHomens,
                                         &vacinas.NavMulheres,
                                         &vacinas.NavIdosos,
                                         &vacinas.NavGestantes};
  for (std::size_t i = 0; i < kCalendarios.size(); ++i)
    *campos[i] = &calendario(engine, root, kCalendarios[i]);
  auto& voltar = scene_kit::button(root, "BtVoltar", "Voltar", "Vacinas.VoltaFiltroTipoPessoa()",
                                   [&vacinas] { vacinas.VoltaFiltroTipoPessoa(); });
  voltar.object().setActive(false);
  vacinas.BtVoltar = &voltar.object();
  auto& home = scene_kit::button(canvas, "btHome", "Voltar ao menu principal",
                                 "ManagerLinks.Home()", [&hub] { hub.Home(); });
  scene_kit::bottomBar({&home.object()});
}

}  // namespace scenes
