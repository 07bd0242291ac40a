#include "scenes/PainelExportacao.h"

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

}  // namespace scenes
