// The console program of the browser build: no main loop of its own; saude-driver.js calls
// these, one at a time, for saude.start and saude.command.
#include <emscripten/emscripten.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "frontends/web/WebConsole.h"

namespace {

std::vector<std::string> arguments;
std::unique_ptr<WebConsole> console;
// What the last call printed, read by the driver before the next call.
std::string output;
std::string error;

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE void saude_add_argument(const char* argument) {
  arguments.emplace_back(argument);
}

// The program's environment, which the app reads as the native console reads its own
// (SAUDE_SPEECH_APIKEY, LANG, XDG_DATA_HOME).
EMSCRIPTEN_KEEPALIVE void saude_set_environment(const char* name, const char* value) {
  setenv(name, value, 1);
}

// Ends the running app, if any, and starts another with the arguments added since the last
// start; 0 when it started (what it printed in saude_output()), else 2 with the reason in
// saude_error().
EMSCRIPTEN_KEEPALIVE int saude_start() {
  console.reset();
  output.clear();
  auto started = WebConsole::start(arguments);
  arguments.clear();
  if (!started) {
    error = started.error().message;
    return 2;
  }
  console = std::move(*started);
  output = console->startOutput();
  return 0;
}

// 0 when the line ran, 2 when it failed (the error line in saude_error()); what it printed is
// in saude_output() either way.
EMSCRIPTEN_KEEPALIVE int saude_command(const char* line) {
  if (!console) {
    output.clear();
    error = "error: the app has not started (saude.start)";
    return 2;
  }
  auto printed = console->command(line);
  output = std::move(printed.out);
  error = printed.error.value_or("");
  return printed.error ? 2 : 0;
}

EMSCRIPTEN_KEEPALIVE const char* saude_output() {
  return output.c_str();
}
EMSCRIPTEN_KEEPALIVE const char* saude_error() {
  return error.c_str();
}
}
