#pragma once

#include "platform/engine/SceneObject.h"

namespace scenes {

// The "Exportar" button with the label that says where the files went; the diary and the
// settings screen both have it.
engine::SceneObject& painelExportacao(engine::SceneObject& parent);

}  // namespace scenes
