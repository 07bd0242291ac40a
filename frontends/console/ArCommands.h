#pragma once

#include <functional>

#include "app/App.h"
#include "frontends/console/Console.h"

// The console's verbs for the camera screens: `touch NAME`, `pointer down|up X Y` and
// `track TARGET STATUS [INFO]`. runFrames runs that many frames as the console does.
void addPointerCommands(Console& console, App& app, std::function<void(int)> runFrames);
// The report goes out at once, then one frame runs.
void addTrackCommand(Console& console, App& app, std::function<void(int)> runFrames);
