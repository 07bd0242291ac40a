#pragma once

#include <vector>

#include "health/GraficoMedidas.h"
#include "health/TipoDeMedida.h"
#include "platform/engine/SceneObject.h"

// Panels that the measurement screens share.
namespace scenes {

// The "Exportar" button with the label that says where the files went; the diary and the
// settings screen both have it.
engine::SceneObject& painelExportacao(engine::SceneObject& parent);
// The "Gráfico" panel: the chart that the screen's GraficoMedidas fills, with buttons to the
// older and newer entries when paged is set.
GraficoMedidas& painelGrafico(engine::SceneObject& parent, bool paged);
// The "Ilustracoes" panel: the hidden picture of every kind the screen keeps, each named as its
// picture, in the order of their positions, which the screen shows by position.
void painelIlustracoes(engine::SceneObject& parent, TipoDeMedida::Tela tela,
                       std::vector<engine::SceneObject*>& imagens);
// The hidden model of a history row: the value on its root, the date in its child, at the end
// of the row.
engine::SceneObject& linhaDeHistorico(engine::SceneObject& parent);

}  // namespace scenes
