/*
 * Builds the measurement diary's screen, with GerenciadorMedidas as the hub that the sliders, the
 * adjusters, the reading's classification, the chart and the save button all point to. The small
 * helpers each build one card and store its widgets in the component that uses them. A second
 * panel, for heart rate, is not built here at once: PainelParametros receives a function that
 * makes it. Widgets must be made before the calls that take their pointers.
 */
#include "health/AjusteDeValor.h"
#include "health/ClassificacaoLeitura.h"
#include "health/GerenciadorMedidas.h"
#include "health/ManagerParans.h"
#include "health/PainelParametros.h"
#include "platform/engine/Engine.h"
#include "scenes/BotaoOuvir.h"
#include "scenes/PaineisMedidas.h"
#include "scenes/SceneKit.h"
#include "scenes/Scenes.h"

namespace scenes {

namespace {

using engine::SceneObject;

// Returns the inner panel, not the card, so that rows added to it stay under the title. Both the
// diary and the heart rate panel use it.
SceneObject& listaDeHistorico(SceneObject& parent) {
  auto& historico = scene_kit::card(parent, "Historico");
  scene_kit::label(historico, "Titulo", "Histórico", 18);
  return scene_kit::panel(historico, "contentH");
}

// Under a slider: "-", the value as a field that takes a typed one, its unit, "+".
void ajuste(SceneObject& cartao, GerenciadorMedidas& diario, engine::Slider& slider) {
  // The component sits on the slider's own card, so each of the two sliders has its own adjuster
  // with its own field and unit label, while both share the diary.
  auto& ajuste = cartao.addComponent<AjusteDeValor>();
  ajuste.diario = &diario;
  ajuste.slider = &slider;
  auto& linha = scene_kit::row(cartao, "ajuste");
  scene_kit::button(linha, "btMenos", "-", "AjusteDeValor.diminui()",
                    [&ajuste] { ajuste.diminui(); });
  ajuste.campo = &scene_kit::inputField(linha, "valor", "Valor");
  ajuste.rotuloUnidade = &scene_kit::label(linha, "unidade", "");
  scene_kit::button(linha, "btMais", "+", "AjusteDeValor.aumenta()",
                    [&ajuste] { ajuste.aumenta(); });
}

void sliders(SceneObject& canvas, GerenciadorMedidas& diario) {
  // The systolic value is read and written first (120/80), so its slider comes first.
  auto& segundo = scene_kit::card(canvas, "_slider2Obj", false);
  scene_kit::label(segundo, "Legenda", "Pressão sistólica (a maior)", 12);
  // Both sliders start below every kind's range, so that opening moves them and the diary holds
  // a whole value (120/80) before the user touches anything.
  diario._slider2 = &scene_kit::slider(segundo, "_slider2", 0, 1, 0, false);
  // Each slider reports to its own method of the diary, so the two values of a pressure reading
  // never share a handler.
  diario._slider2->addValueChangedHandler([&diario](float v) { diario.Slider2_changed(v); });
  diario._slider2Obj = &segundo;
  // The adjuster takes a reference to the slider, so _slider2 must be assigned before this call.
  ajuste(segundo, diario, *diario._slider2);

  auto& primeiro = scene_kit::card(canvas, "Valor");
  diario.legenda = &scene_kit::label(primeiro, "legenda", "Arraste para escolher o valor", 12);
  diario._slider = &scene_kit::slider(primeiro, "_slider", 0, 1, 0, false);
  diario._slider->addValueChangedHandler([&diario](float v) { diario.Slider_changed(v); });
  ajuste(primeiro, diario, *diario._slider);
}

// A dark red that reads on the page.
constexpr engine::Color kCorDeAlerta{0.698f, 0.110f, 0.110f, 1};

void momentoDaMedida(SceneObject& canvas, ClassificacaoLeitura& leitura) {
  auto& cartao = scene_kit::card(canvas, "momentoObj", false);
  scene_kit::label(cartao, "Legenda", "Momento da medida", 12);
  // The options come from the class that holds the pointer to the dropdown, which keeps the list
  // in one place.
  leitura.momento =
      &scene_kit::dropdown(cartao, "momento", ClassificacaoLeitura::opcoesDeMomento());
  leitura.momentoObj = &cartao;
}

// Builds the heart rate panel and splits its wiring: tela handles the slider, saving and the
// history, while abre handles closing and the alert. The row template comes from the caller, so
// both histories use the same one.
SceneObject& painelParametros(SceneObject& canvas, SceneObject& modelo, PainelParametros& abre) {
  auto& painel = scene_kit::sheet(canvas, "painelParametros");
  auto& tela = painel.addComponent<ManagerParans>();
  scene_kit::title(painel, "Titulo", "Batimentos cardíacos");
  tela.tx_valor = &scene_kit::label(painel, "tx_valor", "0 bpm", 20);
  tela.tx_valor->alignX = engine::Label::Align::Centre;
  // The range is 0 to 220 and the start is 0, which agrees with the "0 bpm" first shown in the
  // label.
  auto& slider = scene_kit::slider(painel, "slider", 0, 220, 0, false);
  slider.addValueChangedHandler([&tela](float v) { tela.Slider_changed(v); });
  abre.tela = &tela;
  abre.alerta = &scene_kit::label(painel, "alerta", "", 14);
  abre.alerta->color = kCorDeAlerta;
  scene_kit::primary(scene_kit::button(painel, "btGravar", "Gravar", "ManagerParans.btGravar()",
                                       [&tela] { tela.btGravar(); }));
  tela.msgGravacao = &scene_kit::label(painel, "msgGravacao", "", 12);
  scene_kit::button(painel, "apagarXml", "Apagar histórico", "ManagerParans.apagarXml()",
                    [&tela] { tela.apagarXml(); });
  // The two buttons go to different components: this one to PainelParametros, which opened the
  // panel, and the next to ManagerParans.
  auto& fechar = scene_kit::button(painel, "btFechar", "Fechar", "PainelParametros.btFechar()",
                                   [&abre] { abre.btFechar(); });
  auto& voltar = scene_kit::button(painel, "btVoltar", "Voltar", "ManagerParans.btVoltar()",
                                   [&tela] { tela.btVoltar(); });
  scene_kit::bottomBar({&fechar.object(), &voltar.object()});
  tela.contentH = &listaDeHistorico(painel);
  tela.textoprefab = &modelo;
  return painel;
}

}  // namespace

void buildBatimentos(engine::Engine& engine) {
  auto& canvas = scene_kit::canvas(engine, "Canvas");
  auto& diario = canvas.addComponent<GerenciadorMedidas>();
  auto& abre = canvas.addComponent<PainelParametros>();
  abre.diario = &diario;

  painelIlustracoes(canvas, TipoDeMedida::Tela::Diario, diario.imagensMap);
  diario.tx_valor = &scene_kit::label(canvas, "tx_valor", "", 20);
  diario.tx_valor->alignX = engine::Label::Align::Centre;
  auto& leitura = canvas.addComponent<ClassificacaoLeitura>();
  leitura.diario = &diario;
  leitura.classificacao = &scene_kit::label(canvas, "classificacao", "", 12);
  leitura.alerta = &scene_kit::label(canvas, "alerta", "", 14);
  leitura.alerta->color = kCorDeAlerta;
  // The pointers are copied into the list here, so all three labels must already be assigned.
  // Their order is that of the value, its classification, then the alert.
  scene_kit::botaoOuvir(canvas, "btOuvirLeitura",
                        {diario.tx_valor, leitura.classificacao, leitura.alerta});
  sliders(canvas, diario);
  momentoDaMedida(canvas, leitura);
  scene_kit::primary(scene_kit::button(canvas, "btGravar", "Gravar",
                                       "GerenciadorMedidas.btGravar()",
                                       [&diario] { diario.btGravar(); }));
  diario.msgGravacao = &scene_kit::label(canvas, "msgGravacao", "", 12);
  scene_kit::button(canvas, "apagarXml", "Apagar histórico", "GerenciadorMedidas.apagarXml()",
                    [&diario] { diario.apagarXml(); });
  // btParametros takes the button's scene object, not the button component, hence the object() at
  // the end.
  abre.btParametros = &scene_kit::button(canvas, "btParametros", "Batimentos cardíacos",
                                         "PainelParametros.btAbrir()", [&abre] { abre.btAbrir(); })
                           .object();
  auto& voltar = scene_kit::button(canvas, "btVoltar", "Voltar", "GerenciadorMedidas.btVoltar()",
                                   [&diario] { diario.btVoltar(); });
  scene_kit::bottomBar({&voltar.object()});
  // The same chart helper as the drink counter's, here with true and the diary as its source.
  painelGrafico(canvas, true).diario = &diario;
  diario.contentH = &listaDeHistorico(canvas);
  painelExportacao(canvas);

  auto& modelos = scene_kit::panel(canvas, "Modelos", false);
  // Must come before criaPainel below, which copies this pointer when the lambda is made; a later
  // change to textoprefab would not reach it.
  diario.textoprefab = &linhaDeHistorico(modelos);
  // The canvas and abre are captured by reference and must outlive the function object. The
  // explicit return type is needed: without it the lambda would return a SceneObject by value
  // instead of the panel itself.
  abre.criaPainel = [&canvas, &abre, modelo = diario.textoprefab]() -> SceneObject& {
    return painelParametros(canvas, *modelo, abre);
  };
}

}  // namespace scenes
