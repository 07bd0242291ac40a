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

engine::Chart& painelGrafico(engine::SceneObject& parent) {
  auto& painel = scene_kit::panel(parent, "Grafico");
  scene_kit::label(painel, "Titulo", "Gráfico", 18);
  auto& grafico = scene_kit::panel(painel, "grafico");
  grafico.addComponent<engine::RectTransform>().size = {0, 480};
  return grafico.addComponent<engine::Chart>();
}

}  // namespace scenes
