#pragma once

#include <functional>

class App;
class Console;

// The console commands of the online services: settle, transcript, mic, pause and resume.
// runFrames runs frames as the console does (ending the run when the app quits).
void addOnlineCommands(Console& console, App& app, std::function<void(int)> runFrames);
