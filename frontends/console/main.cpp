/*
 * Turns the command line into one run of the app in a terminal, and the result of that run into
 * the exit status. Options are parsed first, then the log's destination is chosen, the app is
 * created with callbacks for its events and log lines, and a Console takes commands from the
 * terminal, standard input or a script file. Bad options, an unwritable log, a failed start and an
 * unreadable script end with 2; otherwise the Console's own result is returned.
 */
#include <CLI/CLI.hpp>
#include <fstream>
#include <iostream>
#include <string>
#include <string_view>

#include "app/App.h"
#include "frontends/console/Console.h"
#include "frontends/console/LogOutput.h"

int main(int argc, char** argv) {
  CLI::App cli{"saude: the health companion app in a terminal"};
  AppOptions options;
  std::string script;
  std::string logFile;
  cli.add_option("--script", script, "run the commands of FILE (- for standard input)");
  addAppOptions(cli, options);
  cli.add_option("--log", logFile,
                 "log file, - for standard error (default: standard error in a script, "
                 "DATA_DIR/saude.log interactively)");
  try {
    cli.parse(argc, argv);
  } catch (const CLI::ParseError& error) {
    // A request for help also arrives here as a ParseError, with status 0; real parse errors all
    // become 2.
    int status = cli.exit(error);
    return status == 0 ? 0 : 2;
  }

  // Declared before the app, whose log callback holds a reference to it, so that it is destroyed
  // after the app.
  LogOutput log;
  if (logFile == "-" || (logFile.empty() && !script.empty())) {
    log.sendTo(std::cerr);
  } else if (!logFile.empty() && !log.sendToFile(logFile)) {
    std::cerr << "error: --log: cannot write " << logFile << "\n";
    return 2;
  }
  auto app = App::create(
      options, [](const std::string& event) { std::cout << "system: " << event << std::endl; },
      [&log](engine::LogLevel level, std::string_view text) {
        log.write(engine::Log::formatLine(level, text));
      });
  if (!app) {
    log.sendTo(std::cerr);
    std::cerr << "error: " << app.error().message << "\n";
    return 2;
  }
  // A person at the terminal: log lines would break up the screen.
  if (logFile.empty() && script.empty())
    log.sendToDataFolder((*app)->engine().persistentDataPath(), std::cout, std::cerr);
  Console console(**app, std::cout, std::cerr);
  if (script.empty()) return console.runInteractive(std::cin);
  if (script == "-") return console.runScript(std::cin);
  std::ifstream file(script);
  if (!file) {
    std::cerr << "error: --script: cannot read " << script << "\n";
    return 2;
  }
  return console.runScript(file);
}
