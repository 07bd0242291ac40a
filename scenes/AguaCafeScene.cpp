#include "health/GerenciadorAguaCafe.h"
#include "platform/engine/Engine.h"
#include "scenes/PaineisMedidas.h"
#include "scenes/SceneKit.h"
#include "scenes/Scenes.h"

namespace scenes {

void buildAguaCafe(engine::Engine& engine) {
  auto& canvas = scene_kit::canvas(engine, "Canvas");
  auto& contador = canvas.addComponent<GerenciadorAguaCafe>();

  scene_kit::label(canvas, "Titulo", "Quanto você bebeu hoje?", 22);
  auto& ilustracoes = scene_kit::panel(canvas, "Ilustracoes");
  for (const char* nome : {"Agua", "Cafe"}) {
    auto& imagem = scene_kit::rawImage(ilustracoes, nome, std::string("AguaCafe/") + nome);
    imagem.object().setActive(false);
    contador.imagensMap.push_back(&imagem.object());
  }
  // Stays as it is when the day's count cannot be read.
  contador.tx_valor = &scene_kit::label(canvas, "tx_valor", "--", 40);

  auto& menos = scene_kit::button(canvas, "btMenos", "Retirar", "GerenciadorAguaCafe.btGravar(-1)",
                                  [&contador] { contador.btGravar(-1); });
  auto& mais = scene_kit::button(canvas, "btMais", "Adicionar", "GerenciadorAguaCafe.btGravar(1)",
                                 [&contador] { contador.btGravar(1); });
  contador.txMenos = &scene_kit::caption(menos, "txMenos");
  contador.txMais = &scene_kit::caption(mais, "txMais");
  scene_kit::button(canvas, "apagarXml", "Apagar histórico", "GerenciadorAguaCafe.apagarXml()",
                    [&contador] { contador.apagarXml(); });
  scene_kit::button(canvas, "btVoltar", "Voltar", "GerenciadorAguaCafe.btVoltar()",
                    [&contador] { contador.btVoltar(); });

  painelGrafico(canvas, false).contador = &contador;

  auto& historico = scene_kit::panel(canvas, "Historico");
  scene_kit::label(historico, "Titulo", "Histórico por dia", 18);
  auto& content = scene_kit::panel(historico, "contentH");
  content.addComponent<engine::VerticalLayout>();
  contador.contentH = &content;

  auto& modelos = scene_kit::panel(canvas, "Modelos", false);
  auto& linha = scene_kit::label(modelos, "textoprefab", "", 18);
  linha.object().addComponent<engine::RectTransform>().size = {0, 50};
  scene_kit::label(linha.object(), "datahora", "", 12);
  linha.object().setActive(false);
  contador.textoprefab = &linha.object();
}

}  // namespace scenes
