#pragma once

#include "platform/engine/Component.h"

namespace engine {

class Engine;
class SceneObject;

// The state of one object as the console's dump shows it: path, name, own active flag,
// whether it is shown, its rectangle on the screen ([x, y, width, height] in pixels, origin top
// left) when the layout placed it or, for a shown 3D object that is drawn, around its drawing as
// the main camera sees it, and the state of each component under its type's name.
// Call engine.layout().update() first, so that the rectangles are current.
Json dumpObject(const SceneObject& object);
// Every object of the scene and of the survivors, in hierarchy order.
Json dumpObjects(const Engine& engine);

}  // namespace engine
