/*
 * Builds the drink counter's screen around one GerenciadorAguaCafe on the canvas: the buttons call
 * it, and it holds pointers to the labels, history list and row template built here. Those
 * pointers are set piece by piece, so the component is complete only when the function returns.
 */
#include "health/GerenciadorAguaCafe.h"
#include "platform/engine/Engine.h"
#include "scenes/PaineisMedidas.h"
#include "scenes/SceneKit.h"
#include "scenes/Scenes.h"

namespace scenes {

void buildAguaCafe(engine::Engine& engine) {
  auto& canvas = scene_kit::canvas(engine, "Canvas");
  auto& contador = canvas.addComponent<GerenciadorAguaCafe>();

  scene_kit::title(canvas, "Titulo", "Quanto você bebeu hoje?");
  painelIlustracoes(canvas, TipoDeMedida::Tela::Contador, contador.imagensMap);
  // Stays as it is when the day's count cannot be read.
  contador.tx_valor = &scene_kit::label(canvas, "tx_valor", "--", 40);
  contador.tx_valor->alignX = engine::Label::Align::Centre;

  // Both buttons use the same method, and only the sign of the step differs.
  auto& menos = scene_kit::button(canvas, "btMenos", "Retirar", "GerenciadorAguaCafe.btGravar(-1)",
                                  [&contador] { contador.btGravar(-1); });
  auto& mais = scene_kit::primary(scene_kit::button(canvas, "btMais", "Adicionar",
                                                    "GerenciadorAguaCafe.btGravar(1)",
                                                    [&contador] { contador.btGravar(1); }));
  // The captions belong to the buttons themselves; the counter keeps pointers to them.
  contador.txMenos = &scene_kit::caption(menos, "txMenos");
  contador.txMais = &scene_kit::caption(mais, "txMais");
  contador.msgGravacao = &scene_kit::label(canvas, "msgGravacao", "", 12);
  scene_kit::button(canvas, "apagarXml", "Apagar histórico", "GerenciadorAguaCafe.apagarXml()",
                    [&contador] { contador.apagarXml(); });
  auto& voltar = scene_kit::button(canvas, "btVoltar", "Voltar", "GerenciadorAguaCafe.btVoltar()",
                                   [&contador] { contador.btVoltar(); });
  scene_kit::bottomBar({&voltar.object()});

  // The chart gets its data source after it is made: here the counter, with false as the flag.
  painelGrafico(canvas, false).contador = &contador;

  auto& historico = scene_kit::card(canvas, "Historico");
  scene_kit::label(historico, "Titulo", "Histórico por dia", 18);
  contador.contentH = &scene_kit::panel(historico, "contentH");

  // The row template has a parent of its own, outside contentH, so the history list starts without
  // it.
  auto& modelos = scene_kit::panel(canvas, "Modelos", false);
  contador.textoprefab = &linhaDeHistorico(modelos);
}

}  // namespace scenes
