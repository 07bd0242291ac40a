/*
 * Runs the app and its console for a caller that sends one line at a time. start() reads the
 * options, opens the log and builds both on string streams; command() executes a line and hands
 * back what has gathered in the output stream since it was last emptied. Bad options, an
 * unwritable log and a failed app start come back as error texts.
 */
#include "frontends/web/WebConsole.h"

#include <CLI/CLI.hpp>
#include <iostream>

namespace {

// A text printed as lines, without its last line break.
std::string withoutLastBreak(std::string text) {
  if (!text.empty() && text.back() == '\n') text.pop_back();
  return text;
}

}  // namespace

engine::Result<std::unique_ptr<WebConsole>> WebConsole::start(
    const std::vector<std::string>& args) {
  CLI::App cli{"saude: the health companion app, driven from JavaScript"};
  AppOptions options;
  std::string logFile;
  addAppOptions(cli, options);
  cli.add_option("--log", logFile, "log file (default: standard error)");
  // CLI11 takes the arguments last first.
  std::vector<std::string> reversed(args.rbegin(), args.rend());
  try {
    cli.parse(reversed);
  } catch (const CLI::ParseError& error) {
    std::ostringstream out;
    std::ostringstream err;
    // exit() puts help and error messages in separate streams; a request for help also ends as an
    // Error, with the help as its text.
    cli.exit(error, out, err);
    return engine::Error{withoutLastBreak(err.str().empty() ? out.str() : err.str())};
  }

  std::unique_ptr<WebConsole> console(new WebConsole);
  std::ostream* log = &std::cerr;
  if (!logFile.empty() && logFile != "-") {
    console->logFile_.open(logFile, std::ios::app);
    if (!console->logFile_) return engine::Error{"error: --log: cannot write " + logFile};
    log = &console->logFile_;
  }
  auto& out = console->out_;
  // Both callbacks point into the WebConsole on the heap, so they stay valid when its unique_ptr
  // moves to the caller.
  auto app = App::create(
      options, [&out](const std::string& event) { out << "system: " << event << "\n"; },
      [log](engine::LogLevel level, std::string_view text) {
        *log << engine::Log::formatLine(level, text) << "\n" << std::flush;
      });
  if (!app) return engine::Error{"error: " + app.error().message};
  console->app_ = std::move(*app);
  console->console_ = std::make_unique<Console>(*console->app_, console->out_, console->err_);
  return console;
}

std::string WebConsole::startOutput() {
  std::string printed = out_.str();
  out_.str({});
  return printed;
}

WebConsole::Printed WebConsole::command(std::string_view line) {
  ++lines_;
  Printed printed;
  if (console_->finished()) {
    printed.error = "error: line " + std::to_string(lines_) + ": the run has ended";
  } else if (auto done = console_->execute(line); !done) {
    printed.error = "error: line " + std::to_string(lines_) + ": " + done.error().message;
  }
  // Drained after a failure too, or the next line would return this one's output.
  printed.out = startOutput();
  return printed;
}
