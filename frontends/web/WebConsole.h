#pragma once

#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "app/App.h"
#include "frontends/console/Console.h"
#include "platform/engine/Result.h"

// The console driven a line at a time by JavaScript: one run of the app, started with the
// console's options, whose lines are numbered as a script's are. A line prints what the console
// prints for it; a failing one gives the script's error line, and the run goes on.
//
//   auto console = WebConsole::start({"--data-dir", "/tmp/saude", "--now", "2026-03-05 14:07"});
//   auto printed = (*console)->command("press btIMC");
class WebConsole {
 public:
  struct Printed {
    std::string out;                   // standard output: screens, dumps, system events
    std::optional<std::string> error;  // "error: line N: ..." when the line failed
  };

  // The options of `saude` but --script; fails with what the console would print for them.
  static engine::Result<std::unique_ptr<WebConsole>> start(const std::vector<std::string>& args);

  // What the app printed while it started (its first frame's system events).
  std::string startOutput();
  Printed command(std::string_view line);

 private:
  WebConsole() = default;

  std::ofstream logFile_;
  std::ostringstream out_;
  std::ostringstream err_;
  std::unique_ptr<App> app_;
  std::unique_ptr<Console> console_;
  int lines_ = 0;
};
