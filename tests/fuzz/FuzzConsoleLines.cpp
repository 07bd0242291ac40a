// The console's script lines: any line runs or fails with an error, never a crash. The app is
// made once; every input is a few lines run against it, as a script would.

#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>

#include "app/App.h"
#include "frontends/console/Console.h"
#include "tests/support/TempFolder.h"

namespace {

struct Run {
  TempFolder data{"saude-fuzz-console-"};
  std::ostringstream out;
  std::ostringstream err;
  std::unique_ptr<App> app;
  std::unique_ptr<Console> console;
};

std::unique_ptr<Run> start() {
  auto run = std::make_unique<Run>();
  AppOptions options;
  options.assets = std::filesystem::path(SAUDE_SOURCE_DIR) / "assets";
  options.dataDir = run->data.path();
  options.now = "2026-03-05 14:07";
  options.locale = "pt-BR";
  auto created = App::create(
      options, [](const std::string&) {}, [](engine::LogLevel, std::string_view) {});
  if (!created) std::abort();
  run->app = std::move(*created);
  run->console = std::make_unique<Console>(*run->app, run->out, run->err);
  return run;
}

// Long runs are refused past a day by the console itself; short of that they only slow the
// search down, so lines that ask for more than a few frames are left out.
bool slow(std::string_view line) {
  auto [name, arguments] = splitWord(line);
  if (name == "snap" || name == "settle") return true;
  if (name != "frames" && name != "wait") return false;
  auto value = parseNumber(arguments);
  return value && *value > 5;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
  static std::unique_ptr<Run> run = start();
  std::istringstream lines(std::string(reinterpret_cast<const char*>(data), size));
  std::string line;
  while (std::getline(lines, line)) {
    if (slow(line)) continue;
    (void)run->console->execute(line);
    if (run->console->finished()) run = start();
  }
  run->out.str({});
  run->err.str({});
  return 0;
}
