#pragma once

#include <functional>
#include <iosfwd>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "app/App.h"
#include "platform/engine/Result.h"

// The console driver: reads commands, one a line, and drives the app with them. In a script
// the first failing command ends the run with status 2; interactively a prompt is shown and the
// screen is printed after every command.
//
//   Console console(app, std::cout, std::cerr);
//   int status = console.runScript(file);
class Console {
 public:
  // A command gets the rest of its line; it fails with one line saying what was wrong.
  using Command = std::function<engine::Result<void>(std::string_view arguments)>;

  Console(App& app, std::ostream& out, std::ostream& err);

  // Replaces or adds a command (later subsystems bring theirs).
  void addCommand(std::string name, Command command);
  // Runs every line; returns the exit status (0, or 2 after a failing command).
  int runScript(std::istream& in);
  // A person at the terminal: prompt, screen after each command, errors do not end the run.
  int runInteractive(std::istream& in);
  // Runs one line; true when the run should go on.
  engine::Result<void> execute(std::string_view line);
  bool finished() const { return finished_; }

  // What `show` prints and the numbered buttons that `press N` accepts.
  std::string screen();
  std::string dumpLine();
  // The commands with their arguments and effects.
  std::string help() const;

 private:
  void addBuiltInCommands();
  engine::Result<void> press(std::string_view target);
  engine::Result<void> type(std::string_view arguments);
  engine::Result<void> slide(std::string_view arguments);
  engine::Result<void> choose(std::string_view arguments);
  void runFrames(int count);
  // The frames of the longest run one command may ask for.
  int maxFrames() const;
  static constexpr double kLongestRun = 24 * 60 * 60;

  App& app_;
  std::ostream& out_;
  std::ostream& err_;
  std::map<std::string, Command, std::less<>> commands_;
  bool finished_ = false;
};

// The first word of a text and the rest after the spaces that follow it.
std::pair<std::string_view, std::string_view> splitWord(std::string_view text);
engine::Result<double> parseNumber(std::string_view text);
// A number that fits a float.
engine::Result<float> parseFloat(std::string_view text);
