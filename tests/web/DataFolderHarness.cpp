// The app as the console drives it, for the JavaScript tests of the data folder on IndexedDB
// (data-folder.test.js): node holds the module and its IndexedDB, and runs frames between the
// database's answers. The data folder is in the module's memory, so a new module starts with
// nothing but what the page restores from the store.
#include <emscripten/emscripten.h>
#include <unicode/putil.h>

#include <memory>
#include <sstream>
#include <string>

#include "app/App.h"
#include "core/SharedState.h"
#include "frontends/console/Console.h"
#include "platform/engine/Log.h"

namespace {

struct Run {
  std::ostringstream out;
  std::ostringstream err;
  std::ostringstream log;
  // What the start printed (the system's events of its first frame).
  std::string started;
  std::unique_ptr<App> app;
  std::unique_ptr<Console> console;
};

std::unique_ptr<Run>& run() {
  static std::unique_ptr<Run> current;
  return current;
}

std::string& answer() {
  static std::string text;
  return text;
}

}  // namespace

extern "C" {

// Starts the app over the assets folder of node's file system and the data folder, at a fixed
// local time, with the settings file of the module's files (empty: the assets'); the empty
// text, or why it did not start.
EMSCRIPTEN_KEEPALIVE const char* harness_start(const char* assets, const char* data,
                                               const char* settings) {
  EM_ASM(
      {
        FS.mkdir("/assets");
        FS.mount(NODEFS, {root : UTF8ToString($0)}, "/assets");
      },
      assets);
  // The program carries ICU's data there (CMakeLists.txt).
  u_setDataDirectory("/icu");
  shared_state::reset();
  AppOptions options;
  options.assets = "/assets";
  options.dataDir = data;
  options.settings = settings;
  options.now = "2026-03-05 14:07";
  options.locale = "pt-BR";
  auto next = std::make_unique<Run>();
  auto created = App::create(
      options, [&out = next->out](const std::string& event) { out << event << '\n'; },
      [&log = next->log](engine::LogLevel level, std::string_view text) {
        log << engine::Log::formatLine(level, text) << '\n';
      });
  answer().clear();
  if (!created) {
    answer() = created.error().message;
    return answer().c_str();
  }
  next->app = std::move(*created);
  next->console = std::make_unique<Console>(*next->app, next->out, next->err);
  next->started = next->out.str();
  run() = std::move(next);
  return answer().c_str();
}

// Runs one console line; what it printed, or "error: " and why it failed.
EMSCRIPTEN_KEEPALIVE const char* harness_command(const char* line) {
  Run& current = *run();
  current.out.str({});
  auto done = current.console->execute(line);
  answer() = done ? current.out.str() : "error: " + done.error().message;
  return answer().c_str();
}

// What the start printed, one line each.
EMSCRIPTEN_KEEPALIVE const char* harness_start_output() {
  return run()->started.c_str();
}

// The log lines written since the start, one a line.
EMSCRIPTEN_KEEPALIVE const char* harness_log() {
  answer() = run()->log.str();
  return answer().c_str();
}
}
