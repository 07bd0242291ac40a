#pragma once

#include "core/ManagerLinks.h"
#include "platform/engine/SceneObject.h"

// The content that both main menus share: a button for every tool and every book, the links,
// the AR panel, the reminder panel and the teleconsultation entry, all bound to the hub.
namespace menu_content {

void build(engine::SceneObject& canvas, ManagerLinks& hub);

}  // namespace menu_content
