#include "scenes/PaineisMedidas.h"

#include <string>

#include "health/ExportaMedidas.h"
#include "platform/engine/LayoutElement.h"
#include "scenes/SceneKit.h"

namespace scenes {

namespace {

constexpr float kIlustracao = 320;

}  // namespace

void painelIlustracoes(engine::SceneObject& parent, TipoDeMedida::Tela tela,
                       std::vector<engine::SceneObject*>& imagens) {
  auto& painel = scene_kit::panel(parent, "Ilustracoes");
  for (const TipoDeMedida* especie : TipoDeMedida::emOrdem()) {
    if (especie->tela != tela) continue;
    const std::string caminho = especie->ilustracao;
    auto& imagem = scene_kit::rawImage(painel, caminho.substr(caminho.rfind('/') + 1), caminho);
    scene_kit::fixedSize(imagem.object(), kIlustracao, kIlustracao);
    imagem.object().setActive(false);
    imagens.push_back(&imagem.object());
  }
}

engine::SceneObject& painelExportacao(engine::SceneObject& parent) {
  auto& painel = scene_kit::panel(parent, "Exportacao");
  auto& exporta = painel.addComponent<ExportaMedidas>();
  scene_kit::button(painel, "btExportar", "Exportar medidas", "ExportaMedidas.btExportar()",
                    [&exporta] { exporta.btExportar(); });
  exporta.msgExportacao = &scene_kit::label(painel, "msgExportacao", "", 12);
  return painel;
}

engine::SceneObject& linhaDeHistorico(engine::SceneObject& parent) {
  auto& linha = scene_kit::label(parent, "textoprefab", "", 18);
  auto& data = scene_kit::label(linha.object(), "datahora", "", 12);
  data.alignX = engine::Label::Align::End;
  data.object().getComponent<engine::RectTransform>()->stretch();
  linha.object().setActive(false);
  return linha.object();
}

GraficoMedidas& painelGrafico(engine::SceneObject& parent, bool paged) {
  auto& painel = scene_kit::card(parent, "Grafico");
  auto& filler = painel.addComponent<GraficoMedidas>();
  scene_kit::label(painel, "Titulo", "Gráfico", 18);
  auto& grafico = scene_kit::panel(painel, "grafico");
  scene_kit::fixedSize(grafico, 0, 480);
  grafico.getComponent<engine::LayoutElement>()->setFlexibleWidth(1);
  filler.grafico = &grafico.addComponent<engine::Chart>();
  if (!paged) return filler;
  scene_kit::button(painel, "btAnteriores", "‹ Anteriores", "GraficoMedidas.btAnteriores()",
                    [&filler] { filler.btAnteriores(); });
  scene_kit::button(painel, "btRecentes", "Recentes ›", "GraficoMedidas.btRecentes()",
                    [&filler] { filler.btRecentes(); });
  return filler;
}

}  // namespace scenes
