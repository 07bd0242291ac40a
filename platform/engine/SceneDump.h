#pragma once

#include "platform/engine/Component.h"

namespace engine {

class Engine;
class SceneObject;

// The state of one object as the console's dump shows it: path, name, own active flag,
// whether it is shown, and the state of each component under its type's name.
Json dumpObject(const SceneObject& object);
// Every object of the scene and of the survivors, in hierarchy order.
Json dumpObjects(const Engine& engine);

}  // namespace engine
