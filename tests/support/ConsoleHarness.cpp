/*
 * Runs the whole app in-process for one test, drives it with console script lines and turns what
 * it prints back into JSON. The constructor settles the options and creates the app, whose two
 * callbacks append to the event and log lists. Scripts then print into the string streams, which
 * dumps() reads again from the start at each call.
 */
#include "tests/support/ConsoleHarness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "core/SharedState.h"

std::filesystem::path ConsoleHarness::assets() {
  return std::filesystem::path(SAUDE_SOURCE_DIR) / "assets";
}

AppOptions ConsoleHarness::defaults() {
  AppOptions options;
  options.assets = assets();
  options.now = "2026-03-05 14:07";
  options.locale = "pt-BR";
  return options;
}

ConsoleHarness::ConsoleHarness(AppOptions options) {
  // Comes before App::create, so state left by an earlier harness in the same process does not
  // reach this run.
  shared_state::reset();
  // A path of exactly "assets" counts as options not built from defaults(): only the fields copied
  // here survive, so a test that sets camera or speech must start from defaults().
  if (options.assets == "assets") {
    AppOptions base = defaults();
    base.scene = options.scene;
    base.platform = options.platform;
    base.screenWidth = options.screenWidth;
    base.screenHeight = options.screenHeight;
    base.seed = options.seed;
    if (!options.now.empty()) base.now = options.now;
    if (!options.locale.empty()) base.locale = options.locale;
    options = base;
  }
  if (options.dataDir.empty()) options.dataDir = dataDir_.path();
  auto created = App::create(
      options, [this](const std::string& event) { events_.push_back(event); },
      [this](engine::LogLevel level, std::string_view text) {
        log_.push_back(engine::Log::formatLine(level, text));
      });
  if (!created) {
    ADD_FAILURE() << "the app did not start: " << created.error().message;
    return;
  }
  app_ = std::move(*created);
  console_ = std::make_unique<Console>(*app_, out_, err_);
}

ConsoleHarness::~ConsoleHarness() {
  // The console holds on to *app_, so it goes first.
  console_.reset();
  app_.reset();
}

int ConsoleHarness::script(const std::string& lines) {
  std::istringstream in(lines);
  return console_->runScript(in);
}

int ConsoleHarness::playScript(const std::string& name) {
  std::ifstream in(std::filesystem::path(SAUDE_SOURCE_DIR) / "tests/scripts" / name);
  if (!in) {
    ADD_FAILURE() << "no script tests/scripts/" << name;
    return 2;
  }
  return console_->runScript(in);
}

std::vector<engine::Json> ConsoleHarness::dumps() const {
  std::vector<engine::Json> found;
  std::istringstream lines(out_.str());
  // A dump is recognised by its opening key, so "scene" must stay first in the printed object.
  for (std::string line; std::getline(lines, line);)
    if (line.rfind("{\"scene\"", 0) == 0) found.push_back(engine::Json::parse(line));
  return found;
}

engine::Json ConsoleHarness::objectIn(const engine::Json& dump, const std::string& path) {
  for (const auto& entry : dump["objects"])
    if (entry["path"] == path) return entry;
  return nullptr;
}

engine::Json ConsoleHarness::dump() {
  return engine::Json::parse(console_->dumpLine());
}

engine::Json ConsoleHarness::object(const std::string& path) {
  return objectIn(dump(), path);
}

// Compares whole formatted lines, level prefix such as "E " included.
bool ConsoleHarness::logged(const std::string& line) const {
  return std::find(log_.begin(), log_.end(), line) != log_.end();
}
