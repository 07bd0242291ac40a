#pragma once

#include "app/Backends.h"
#include "platform/engine/Engine.h"

// What both builds do once their backends are chosen: the tracking's reports go to the engine,
// the engine's seams get the backends, and the console's controls are made over them.
void provideBackends(engine::Engine& engine, Backends& b);
