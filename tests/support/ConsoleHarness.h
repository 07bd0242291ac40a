#pragma once

#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/App.h"
#include "frontends/console/Console.h"
#include "platform/engine/Log.h"
#include "tests/support/TempFolder.h"

// A whole run of the app as the console drives it: a fresh temporary data folder, the real
// assets and settings, system events and log lines kept for the test to read.
//
//   ConsoleHarness run;
//   ASSERT_EQ(run.script("press btIMC\n"), 0);
//   auto dump = run.dump();
class ConsoleHarness {
 public:
  explicit ConsoleHarness(AppOptions options = {});
  ~ConsoleHarness();

  // Runs the lines as a script; the exit status.
  int script(const std::string& lines);
  // Runs a script of tests/scripts/ by its file name; the exit status (2 when it is missing).
  int playScript(const std::string& name);
  // The dumps printed so far, in order.
  std::vector<engine::Json> dumps() const;
  // The object at path in a dump, or null.
  static engine::Json objectIn(const engine::Json& dump, const std::string& path);
  engine::Json dump();
  // The dump entry of the object at path, or null.
  engine::Json object(const std::string& path);

  App& app() { return *app_; }
  // The backend of type T that the run chose (the console's scripted forms unless the options
  // say otherwise); throws when another form was chosen.
  template <class T>
  T& backend() {
    if (T* found = app_->backends().as<T>()) return *found;
    throw std::logic_error("this run has another form of that backend");
  }
  engine::Engine& engine() { return app_->engine(); }
  Console& console() { return *console_; }
  const std::filesystem::path& dataDir() const { return dataDir_.path(); }
  std::string out() const { return out_.str(); }
  std::string err() const { return err_.str(); }
  const std::vector<std::string>& events() const { return events_; }
  const std::vector<std::string>& logLines() const { return log_; }
  bool logged(const std::string& line) const;

  static std::filesystem::path assets();
  static AppOptions defaults();

 private:
  TempFolder dataDir_{"saude-test-"};
  std::ostringstream out_;
  std::ostringstream err_;
  std::vector<std::string> events_;
  std::vector<std::string> log_;
  std::unique_ptr<App> app_;
  std::unique_ptr<Console> console_;
};
