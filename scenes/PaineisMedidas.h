#pragma once

#include "platform/engine/Chart.h"
#include "platform/engine/SceneObject.h"

// Panels that the measurement screens share.
namespace scenes {

// The "Exportar" button with the label that says where the files went; the diary and the
// settings screen both have it.
engine::SceneObject& painelExportacao(engine::SceneObject& parent);
// The "Gráfico" panel and its chart, which the screen's GraficoMedidas fills.
engine::Chart& painelGrafico(engine::SceneObject& parent);

}  // namespace scenes
