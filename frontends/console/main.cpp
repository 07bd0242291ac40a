#include <CLI/CLI.hpp>
#include <fstream>
#include <iostream>

#include "app/App.h"
#include "frontends/console/Console.h"

int main(int argc, char** argv) {
  CLI::App cli{"saude: the health companion app in a terminal"};
  AppOptions options;
  std::string script;
  std::string logFile;
  cli.add_option("--script", script, "run the commands of FILE (- for standard input)");
  addAppOptions(cli, options);
  cli.add_option("--log", logFile, "log file (default: standard error)");
  try {
    cli.parse(argc, argv);
  } catch (const CLI::ParseError& error) {
    int status = cli.exit(error);
    return status == 0 ? 0 : 2;
  }

  std::ofstream logStream;
  if (!logFile.empty()) {
    logStream.open(logFile, std::ios::app);
    if (!logStream) {
      std::cerr << "error: --log: cannot write " << logFile << "\n";
      return 2;
    }
  }
  std::ostream& log = logFile.empty() ? std::cerr : logStream;
  auto app = App::create(
      options, [](const std::string& event) { std::cout << "system: " << event << std::endl; },
      [&log](engine::LogLevel level, std::string_view text) {
        log << engine::Log::formatLine(level, text) << "\n" << std::flush;
      });
  if (!app) {
    std::cerr << "error: " << app.error().message << "\n";
    return 2;
  }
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
