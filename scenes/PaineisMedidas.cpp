#include "scenes/PaineisMedidas.h"

#include "health/ExportaMedidas.h"
#include "scenes/SceneKit.h"

namespace scenes {

engine::SceneObject& painelExportacao(engine::SceneObject& parent) {
  auto& painel = scene_kit::panel(parent, "Exportacao");
  auto& exporta = painel.addComponent<ExportaMedidas>();
  scene_kit::button(painel, "btExportar", "Exportar medidas", "ExportaMedidas.btExportar()",
                    [&exporta] { exporta.btExportar(); });
  exporta.msgExportacao = &scene_kit::label(painel, "msgExportacao", "", 12);
  return painel;
}

GraficoMedidas& painelGrafico(engine::SceneObject& parent, bool paged) {
  auto& painel = scene_kit::panel(parent, "Grafico");
  auto& filler = painel.addComponent<GraficoMedidas>();
  scene_kit::label(painel, "Titulo", "Gráfico", 18);
  auto& grafico = scene_kit::panel(painel, "grafico");
  grafico.addComponent<engine::RectTransform>().size = {0, 480};
  filler.grafico = &grafico.addComponent<engine::Chart>();
  if (!paged) return filler;
  scene_kit::button(painel, "btAnteriores", "‹ Anteriores", "GraficoMedidas.btAnteriores()",
                    [&filler] { filler.btAnteriores(); });
  scene_kit::button(painel, "btRecentes", "Recentes ›", "GraficoMedidas.btRecentes()",
                    [&filler] { filler.btRecentes(); });
  return filler;
}

}  // namespace scenes
