#pragma once

class App;
class Console;

// The console's `snap FILE.png`: draws the current screen offscreen, at the --screen size,
// with the window's renderer, and writes it as a PNG. The GL context is made at the first snap,
// so runs that take no pictures need no GL.
void addSnapCommand(Console& console, App& app);
