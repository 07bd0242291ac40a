/*
 * Builds the check-up guide's screen as a chain of question cards inside one panel: who the
 * check-up is for, a filter for that group, the kind of information wanted, and the resulting
 * text. The first card is created visible; the later ones and the back buttons start hidden. A
 * ControleChecdkup component on the canvas receives the answers as plain indexes, so the order of
 * the tables here is part of the meaning of every press. The builders store pointers to the cards
 * in that component's fields, which is how it can reach them afterwards.
 */
#include <array>
#include <string>
#include <vector>

#include "core/ManagerLinks.h"
#include "health/ControleChecdkup.h"
#include "health/RetornoPainel.h"
#include "scenes/BotaoOuvir.h"
#include "scenes/SceneKit.h"
#include "scenes/Scenes.h"

namespace scenes {

namespace {

using engine::SceneObject;

// One row per group of people. painel is the object name of the group's card and also the prefix
// of its filter buttons' names; a caption's position in filtros is the value that its button
// sends.
struct Pessoa {
  const char* painel;
  const char* botao;
  const char* nome;
  const char* pergunta;
  std::vector<const char*> filtros;
};

// The filter captions follow the bands the check-up texts were written for.
const std::array<Pessoa, 6>& pessoas() {
  // The position in this list is the number passed to SelecionaTipoPessoa, and nivelPessoas uses
  // it again to pick the field for the card: "Gestantes" is 5 in both. Moving a row therefore
  // changes what a press means.
  static const std::array<Pessoa, 6> lista = {{
      {"NavCriancas",
       "btCriancas",
       "Crianças",
       "Qual é a idade da criança?",
       {"1 a 6 meses", "6 a 12 meses", "1 a 2 anos", "2 a 5 anos", "5 anos ou mais"}},
      {"NavAdolecentes",
       "btAdolecentes",
       "Adolescentes (10 a 19 anos)",
       "O check-up é para um menino ou uma menina?",
       {"Meninos", "Meninas"}},
      {"NavHomens",
       "btHomens",
       "Homens (20 a 59 anos)",
       "Qual é a faixa de idade?",
       {"20 a 39 anos", "40 a 59 anos"}},
      {"NavMulheres",
       "btMulheres",
       "Mulheres (20 a 59 anos)",
       "Qual é a faixa de idade?",
       {"20 a 39 anos", "40 a 49 anos", "50 a 59 anos"}},
      {"NavIdosos",
       "btIdosos",
       "Idosos (60 anos ou mais)",
       "O check-up é para quem?",
       {"Homens", "Mulheres"}},
      {"NavGestantes",
       "btGestantes",
       "Gestantes",
       "Em que fase está a gestação?",
       {"1º trimestre (até 13 semanas)", "2º trimestre (14 a 27 semanas)",
        "3º trimestre (28 semanas até o parto)"}},
  }};
  // The list is a function-local static, built on the first call and shared by later ones, so the
  // references taken from it stay valid.
  return lista;
}

// Fills the first card with one button per group. The button names come from the same rows that
// later name the cards.
void nivelGeral(SceneObject& root, ControleChecdkup& guia) {
  auto& geral = scene_kit::card(root, "NavGeral");
  scene_kit::label(geral, "Pergunta", "Para quem é o check-up?", 18);
  for (std::size_t i = 0; i < pessoas().size(); ++i) {
    // The lambda takes this copy by value. Capturing the loop counter by reference would leave the
    // button with a dead variable once the loop ends.
    const int tipo = static_cast<int>(i);
    // The call is given twice, as text and as a lambda, and both must carry the same number: the
    // row "btHomens" gives "ControleChecdkup.SelecionaTipoPessoa(2)" and calls it with 2.
    scene_kit::button(geral, pessoas()[i].botao, pessoas()[i].nome,
                      "ControleChecdkup.SelecionaTipoPessoa(" + std::to_string(tipo) + ")",
                      [&guia, tipo] { guia.SelecionaTipoPessoa(tipo); });
  }
  guia.NavGeral = &geral;
}

// Makes one group's card, hidden, with a button per filter, and returns it so that nivelPessoas
// can store it.
SceneObject& painelDaPessoa(SceneObject& root, ControleChecdkup& guia, const Pessoa& pessoa) {
  auto& painel = scene_kit::card(root, pessoa.painel, false);
  scene_kit::label(painel, "Titulo", pessoa.nome, 18);
  scene_kit::label(painel, "Pergunta", pessoa.pergunta);
  for (std::size_t i = 0; i < pessoa.filtros.size(); ++i) {
    const int valor = static_cast<int>(i);
    // The second button for women is named "NavMulheres_1" and sends 1. The number does not say
    // which group it belongs to, as 1 is also "6 a 12 meses" on the children's card; it has
    // meaning only together with the group chosen before.
    scene_kit::button(painel, std::string(pessoa.painel) + "_" + std::to_string(valor),
                      pessoa.filtros[i],
                      "ControleChecdkup.SelecionaFiltroPessoa(" + std::to_string(valor) + ")",
                      [&guia, valor] { guia.SelecionaFiltroPessoa(valor); });
  }
  return painel;
}

void nivelPessoas(SceneObject& root, ControleChecdkup& guia) {
  // The fields stand in the same order as the rows of pessoas(), since the loop pairs them by
  // index. A new group needs an entry in both places: the loop runs to the length of pessoas(),
  // and a shorter array here would be read past its end.
  std::array<SceneObject**, 6> campos = {&guia.NavCriancas, &guia.NavAdolecentes,
                                         &guia.NavHomens,   &guia.NavMulheres,
                                         &guia.NavIdosos,   &guia.NavGestantes};
  for (std::size_t i = 0; i < pessoas().size(); ++i)
    *campos[i] = &painelDaPessoa(root, guia, pessoas()[i]);
}

// Third level, shared by the groups: whichever filter was chosen, the same four kinds of
// information are offered.
void nivelRespostas(SceneObject& root, ControleChecdkup& guia) {
  auto& respostas = scene_kit::card(root, "NavRespostas", false);
  scene_kit::label(respostas, "Pergunta", "O que você quer saber?", 18);
  // Here too the position is the value sent, so "btOutros" sends 2. A new kind belongs at the end
  // unless the receiving method changes with it.
  constexpr std::array<std::pair<const char*, const char*>, 4> tipos = {{
      {"btConsultas", "Consultas de rotina"},
      {"btExames", "Exames"},
      {"btOutros", "Outros profissionais"},
      {"btDicas", "Dicas de cuidado"},
  }};
  for (std::size_t i = 0; i < tipos.size(); ++i) {
    const int tipo = static_cast<int>(i);
    scene_kit::button(respostas, tipos[i].first, tipos[i].second,
                      "ControleChecdkup.SelecuinaTipoInfo(" + std::to_string(tipo) + ")",
                      [&guia, tipo] { guia.SelecuinaTipoInfo(tipo); });
  }
  guia.NavRespostas = &respostas;
}

// Last level: a label that starts empty and is handed to the component through ConteudoResp, above
// a fixed notice that stays whatever the text is.
void nivelConteudo(SceneObject& root, ControleChecdkup& guia) {
  auto& conteudo = scene_kit::card(root, "NavConteudoResp", false);
  auto& texto = scene_kit::label(conteudo, "ConteudoResp", "");
  // Lets formatting tags in the text take effect instead of appearing as characters.
  texto.setRichText(true);
  scene_kit::label(conteudo, "Aviso",
                   "Estas orientações são gerais e não substituem a consulta com um "
                   "profissional de saúde.",
                   12);
  // No single labels are listed; the whole card is passed instead, so the notice lies within it as
  // well as the text.
  scene_kit::botaoOuvir(conteudo, "btOuvirConteudo", {}, &conteudo);
  guia.NavConteudoResp = &conteudo;
  guia.ConteudoResp = &texto;
}

// Makes a back button tied to a method of the guide. metodo and acao must name the same method,
// one as text with its parentheses and one as a member pointer; the compiler cannot check that
// they agree.
SceneObject* voltar(SceneObject& root, const char* nome, const char* legenda, const char* metodo,
                    void (ControleChecdkup::*acao)(), ControleChecdkup& guia) {
  auto& bt = scene_kit::button(root, nome, legenda, std::string("ControleChecdkup.") + metodo,
                               [&guia, acao] { (guia.*acao)(); });
  // Hidden at the start because the first level has nothing before it to go back to.
  bt.object().setActive(false);
  return &bt.object();
}

}  // namespace

// Attaches the components first, as the lambdas made below hold references to them, then builds
// the panel and its levels. The title and the home button are children of the canvas, not of
// NavRoot, so moving the panel leaves them in place.
void buildCheckUp(engine::Engine& engine) {
  auto& canvas = scene_kit::canvas(engine, "Canvas");
  auto& hub = canvas.addComponent<ManagerLinks>();
  auto& guia = canvas.addComponent<ControleChecdkup>();
  scene_kit::title(canvas, "Titulo", "Guia de check-up");
  auto& root = scene_kit::panel(canvas, "NavRoot");
  // The guide moves the panel away at every change of level; this brings it back.
  root.addComponent<RetornoPainel>();
  // Set before the levels are built, though they take the panel as an argument and do not read
  // this field.
  guia.NavRoot = &root;
  nivelGeral(root, guia);
  nivelPessoas(root, guia);
  nivelRespostas(root, guia);
  nivelConteudo(root, guia);
  guia.btVoltarN1 = voltar(root, "btVoltarN1", "Voltar", "VoltaFiltroTipoPessoa()",
                           &ControleChecdkup::VoltaFiltroTipoPessoa, guia);
  guia.btVoltarN2 = voltar(root, "btVoltarN2", "Voltar", "VoltaFiltroPessoa()",
                           &ControleChecdkup::VoltaFiltroPessoa, guia);
  guia.btVoltarN3 = voltar(root, "btVoltarN3", "Voltar", "VoltaFiltroResult()",
                           &ControleChecdkup::VoltaFiltroResult, guia);
  // Calls the same method as btVoltarN1, so a change to VoltaFiltroTipoPessoa affects both
  // buttons.
  guia.btBtGeral = voltar(root, "btBtGeral", "Início do guia", "VoltaFiltroTipoPessoa()",
                          &ControleChecdkup::VoltaFiltroTipoPessoa, guia);
  auto& home = scene_kit::button(canvas, "btHome", "Voltar ao menu principal",
                                 "ManagerLinks.Home()", [&hub] { hub.Home(); });
  scene_kit::bottomBar({&home.object()});
}

}  // namespace scenes
