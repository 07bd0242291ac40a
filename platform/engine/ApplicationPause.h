#pragma once

namespace engine {

class Engine;

// The app went to the background (paused true) or came back: every component of the shown
// objects, survivors included, hears it through onApplicationPause, in hierarchy order.
void reportApplicationPause(Engine& engine, bool paused);

}  // namespace engine
