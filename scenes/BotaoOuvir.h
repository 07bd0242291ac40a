#pragma once

#include <string>
#include <vector>

#include "core/LeituraEmVoz.h"
#include "platform/engine/Label.h"
#include "platform/engine/SceneObject.h"

namespace scene_kit {

// A read-aloud button at the end of parent's column that reads the labels' texts, then every
// label shown under area.
LeituraEmVoz& botaoOuvir(engine::SceneObject& parent, std::string name,
                         std::vector<engine::Label*> textos, engine::SceneObject* area = nullptr);

}  // namespace scene_kit
