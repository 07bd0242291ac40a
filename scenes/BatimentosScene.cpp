#include <array>
#include <string>

#include "health/ClassificacaoLeitura.h"
#include "health/GerenciadorMedidas.h"
#include "health/ManagerParans.h"
#include "health/PainelParametros.h"
#include "platform/engine/Engine.h"
#include "scenes/PaineisMedidas.h"
#include "scenes/SceneKit.h"
#include "scenes/Scenes.h"

namespace scenes {

namespace {

using engine::SceneObject;

// A row of a history list: the value on its root, the date in its first child.
SceneObject& modeloDeLinha(SceneObject& parent) {
  auto& linha = scene_kit::label(parent, "textoprefab", "", 18);
  linha.object().addComponent<engine::RectTransform>().size = {0, 50};
  scene_kit::label(linha.object(), "datahora", "", 12);
  linha.object().setActive(false);
  return linha.object();
}

SceneObject& listaDeHistorico(SceneObject& parent) {
  auto& historico = scene_kit::panel(parent, "Historico");
  scene_kit::label(historico, "Titulo", "Histórico", 18);
  auto& content = scene_kit::panel(historico, "contentH");
  content.addComponent<engine::VerticalLayout>();
  return content;
}

void ilustracoes(SceneObject& canvas, GerenciadorMedidas& diario) {
  auto& painel = scene_kit::panel(canvas, "Ilustracoes");
  constexpr std::array<const char*, 4> kNomes = {"Pressao", "Batimentos", "Glicose", "Peso"};
  for (const char* nome : kNomes) {
    auto& imagem = scene_kit::rawImage(painel, nome, std::string("Medidas/") + nome);
    imagem.object().setActive(false);
    diario.imagensMap.push_back(&imagem.object());
  }
}

void sliders(SceneObject& canvas, GerenciadorMedidas& diario) {
  auto& primeiro = scene_kit::panel(canvas, "Valor");
  diario.legenda = &scene_kit::label(primeiro, "legenda", "Arraste para escolher o valor", 12);
  diario._slider = &scene_kit::slider(primeiro, "_slider", 0, 1, 0, false);
  diario._slider->addValueChangedHandler([&diario](float v) { diario.Slider_changed(v); });

  auto& segundo = scene_kit::panel(canvas, "_slider2Obj", false);
  scene_kit::label(segundo, "Legenda", "Pressão sistólica (a maior)", 12);
  // Both sliders start below every kind's range, so that opening moves them and the diary holds
  // a whole value (120/80) before the user touches anything.
  diario._slider2 = &scene_kit::slider(segundo, "_slider2", 0, 1, 0, false);
  diario._slider2->addValueChangedHandler([&diario](float v) { diario.Slider2_changed(v); });
  diario._slider2Obj = &segundo;
}

SceneObject& painelParametros(SceneObject& canvas, SceneObject& modelo, PainelParametros& abre) {
  auto& painel = scene_kit::panel(canvas, "painelParametros");
  auto& tela = painel.addComponent<ManagerParans>();
  scene_kit::label(painel, "Titulo", "Batimentos cardíacos", 22);
  tela.tx_valor = &scene_kit::label(painel, "tx_valor", "0 bpm", 20);
  auto& slider = scene_kit::slider(painel, "slider", 0, 220, 0, false);
  slider.addValueChangedHandler([&tela](float v) { tela.Slider_changed(v); });
  scene_kit::button(painel, "btGravar", "Gravar", "ManagerParans.btGravar()",
                    [&tela] { tela.btGravar(); });
  scene_kit::button(painel, "apagarXml", "Apagar histórico", "ManagerParans.apagarXml()",
                    [&tela] { tela.apagarXml(); });
  scene_kit::button(painel, "btFechar", "Fechar", "PainelParametros.btFechar()",
                    [&abre] { abre.btFechar(); });
  scene_kit::button(painel, "btVoltar", "Voltar", "ManagerParans.btVoltar()",
                    [&tela] { tela.btVoltar(); });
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

  ilustracoes(canvas, diario);
  diario.tx_valor = &scene_kit::label(canvas, "tx_valor", "", 20);
  auto& leitura = canvas.addComponent<ClassificacaoLeitura>();
  leitura.diario = &diario;
  leitura.classificacao = &scene_kit::label(canvas, "classificacao", "", 12);
  sliders(canvas, diario);
  scene_kit::button(canvas, "btGravar", "Gravar", "GerenciadorMedidas.btGravar()",
                    [&diario] { diario.btGravar(); });
  scene_kit::button(canvas, "apagarXml", "Apagar histórico", "GerenciadorMedidas.apagarXml()",
                    [&diario] { diario.apagarXml(); });
  abre.btParametros = &scene_kit::button(canvas, "btParametros", "Batimentos cardíacos",
                                         "PainelParametros.btAbrir()", [&abre] { abre.btAbrir(); })
                           .object();
  scene_kit::button(canvas, "btVoltar", "Voltar", "GerenciadorMedidas.btVoltar()",
                    [&diario] { diario.btVoltar(); });
  painelGrafico(canvas, true).diario = &diario;
  diario.contentH = &listaDeHistorico(canvas);
  painelExportacao(canvas);

  auto& modelos = scene_kit::panel(canvas, "Modelos", false);
  diario.textoprefab = &modeloDeLinha(modelos);
  abre.criaPainel = [&canvas, &abre, modelo = diario.textoprefab]() -> SceneObject& {
    return painelParametros(canvas, *modelo, abre);
  };
}

}  // namespace scenes
