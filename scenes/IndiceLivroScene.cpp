/*
 * Builds the two table-of-contents screens, one for the printed books and one for the digital
 * book. Both have a card of buttons and a set of hidden lists, and a ManagerLinks component on the
 * canvas, the hub, holds pointers to them. The hub's buttons open and close the lists, while a
 * CarregaIndice component inside each list handles its entries and its search. The resource name
 * given to a list decides which contents it loads.
 */
#include <string>

#include "ar/CarregaIndice.h"
#include "core/ManagerLinks.h"
#include "platform/engine/LayoutElement.h"
#include "scenes/BotaoOuvir.h"
#include "scenes/SceneKit.h"
#include "scenes/Scenes.h"

namespace scenes {

namespace {

// The table of contents inside a list's "Conteudo": a search field, the entry template
// (hidden; its copies are the entries) and the scrolling list with a fixed header.
void sumario(engine::SceneObject& conteudo, const std::string& recurso) {
  // The component sits on "Conteudo" itself, under a card that was created hidden, so its fields
  // are filled before the list is opened.
  auto& indice = conteudo.addComponent<CarregaIndice>();
  indice.resourceIndice = recurso;
  auto& busca = scene_kit::inputField(conteudo, "inputBusca", "Buscar no sumário");
  // The typed text is ignored here because the component holds the field itself through
  // inputBusca. The contents are gone through again at every change of the text, not on a separate
  // confirmation.
  busca.addValueChangedHandler([&indice](const std::string&) { indice.CarregaIndiceFile(); });
  indice.inputBusca = &busca;
  auto& semResultados = scene_kit::label(conteudo, "txSemResultados", "");
  // Hidden until there is something to report; the component gets the label and supplies its
  // wording.
  semResultados.object().setActive(false);
  indice.txSemResultados = &semResultados;
  // An entry is its button: the label, which holds the same line, sizes it and lies under it.
  auto& modelo = scene_kit::panel(conteudo, "ObjListaBt", false);
  const engine::Theme& tema = conteudo.engine().theme();
  // The column sizes the entry from its label plus this padding. Top and bottom together give two
  // thirds of the minimum tap height and the line of text adds the rest: with a minimum of 48, 16
  // above and 16 below. The casts drop any fraction.
  auto& coluna = scene_kit::column(modelo);
  coluna.setPaddingLeft(static_cast<int>(tema.textInset));
  coluna.setPaddingRight(static_cast<int>(tema.textInset));
  coluna.setPaddingTop(static_cast<int>(tema.minTapTarget / 3));
  coluna.setPaddingBottom(static_cast<int>(tema.minTapTarget / 3));
  scene_kit::label(modelo, "Texto", "");
  // The template's button has no action and an empty call text, so whatever copies the template
  // has to supply the action for each copy.
  auto& botao = scene_kit::button(modelo, "Botao", "Abrir", "", nullptr).object();
  // Without this the column would give the button a row of its own under the label, and stretching
  // it over the entry would have no effect.
  botao.addComponent<engine::LayoutElement>().setIgnoreLayout(true);
  botao.getComponent<engine::RectTransform>()->stretch();
  indice.ObjListaBt = &modelo;
  auto& nav = scene_kit::panel(conteudo, "NavRoot");
  indice.NavRoot = &nav;
  auto& lista = scene_kit::panel(nav, "ObjParent");
  // The header is a child of ObjParent itself, so code that clears that panel must spare it.
  scene_kit::label(lista, "Cabecalho", "Capítulos e seções", 16);
  indice.ObjParent = &lista;
  // Gets both the no-results label and the list panel, so that either outcome of a search is
  // covered.
  scene_kit::botaoOuvir(conteudo, "btOuvirIndice", {&semResultados}, &lista);
}

// One index list object: hidden until the hub's btlista opens it; its entries are built
// inside "Conteudo" when it is first opened.
engine::SceneObject& lista(engine::SceneObject& canvas, ManagerLinks& hub, const std::string& name,
                           const std::string& titulo, const std::string& recurso) {
  // The close button goes to the hub and not to this card: btfechar takes no argument, so the hub
  // has to know which list is open.
  auto& object = scene_kit::card(canvas, name, false);
  scene_kit::label(object, "Titulo", titulo, 20);
  scene_kit::button(object, "btfechar", "Fechar sumário", "ManagerLinks.btfechar()",
                    [&hub] { hub.btfechar(); });
  sumario(scene_kit::panel(object, "Conteudo"), recurso);
  return object;
}

// The card that is visible from the start. It is stored in canvasBts so that the hub can reach it
// as well as the lists.
void botoes(engine::SceneObject& canvas, ManagerLinks& hub, const std::string& titulo) {
  auto& bts = scene_kit::card(canvas, "canvasBts");
  scene_kit::label(bts, "Titulo", titulo, 22);
  scene_kit::primary(scene_kit::button(bts, "btlista", "Ver sumário", "ManagerLinks.btlista()",
                                       [&hub] { hub.btlista(); }));
  scene_kit::button(bts, "btSetaGuiaMedico", "Abrir o guia", "ManagerLinks.btSetaGuiaMedico()",
                    [&hub] { hub.btSetaGuiaMedico(); });
  scene_kit::button(bts, "btvoltar", "Voltar à câmera", "ManagerLinks.btvoltar()",
                    [&hub] { hub.btvoltar(); });
  scene_kit::button(bts, "btHome", "Menu principal", "ManagerLinks.Home()", [&hub] { hub.Home(); });
  hub.canvasBts = &bts;
}

// Gives back two things: the hub as the result and the canvas through canvasOut. The caller's
// pointer starts null and may be used only after this call.
ManagerLinks& hubDoIndice(engine::Engine& engine, engine::SceneObject*& canvasOut) {
  auto& canvas = scene_kit::canvas(engine, "Canvas");
  canvasOut = &canvas;
  return canvas.addComponent<ManagerLinks>();
}

}  // namespace

// The five lists are built alike and start hidden; which one btlista opens is the hub's decision,
// made through these fields.
void buildIndiceLivro(engine::Engine& engine) {
  engine::SceneObject* canvas = nullptr;
  auto& hub = hubDoIndice(engine, canvas);
  botoes(*canvas, hub, "Sumário do livro");
  hub.indiceBiblia = &lista(*canvas, hub, "indiceBiblia", "Bíblia da Saúde", "Biblia");
  hub.indiceGuiaMedicoSaudeDigital = &lista(*canvas, hub, "indiceGuiaMedicoSaudeDigital",
                                            "Guia Médico Saúde Digital", "GuiaMedicoSaudeDigital");
  hub.indiceBucal1 = &lista(*canvas, hub, "indiceBucal1", "Saúde Bucal 1", "SaudeBucal1");
  hub.indiceBucal2 = &lista(*canvas, hub, "indiceBucal2", "Saúde Bucal 2", "SaudeBucal2");
  hub.indiceBocalCapaDura =
      &lista(*canvas, hub, "indiceBocalCapaDura", "Saúde Bucal Capa Dura", "BucalCapaDura");
}

// Fills just two of the hub's index fields. indiceBiblia and the three for oral health keep their
// initial values on this screen, so the hub must not count on them here.
void buildIndiceLivroDigital(engine::Engine& engine) {
  engine::SceneObject* canvas = nullptr;
  auto& hub = hubDoIndice(engine, canvas);
  botoes(*canvas, hub, "Sumário do livro digital");
  hub.indiceGuiaMedicoSaudeDigital = &lista(*canvas, hub, "indiceGuiaMedicoSaudeDigital",
                                            "Guia Médico Saúde Digital", "GuiaMedicoSaudeDigital");
  // Left empty: this book's index is the one the list loads by default.
  hub.indiceGuiaMedicinaDigital =
      &lista(*canvas, hub, "indiceGuiaMedicinaDigital", "Guia Completo de Medicina Digital", "");
}

}  // namespace scenes
