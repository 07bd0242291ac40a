#include <CLI/CLI.hpp>
#include <fstream>
#include <iostream>
#include <regex>

#include "app/App.h"
#include "frontends/console/Console.h"

namespace {

bool parseScreen(const std::string& text, AppOptions& options) {
  static const std::regex pattern(R"((\d{1,5})x(\d{1,5}))");
  std::smatch match;
  if (!std::regex_match(text, match, pattern)) return false;
  options.screenWidth = std::stoi(match[1]);
  options.screenHeight = std::stoi(match[2]);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App cli{"saude: the health companion app in a terminal"};
  AppOptions options;
  std::string script;
  std::string screen = "1080x1920";
  std::string logFile;
  cli.add_option("--script", script, "run the commands of FILE (- for standard input)");
  cli.add_option("--data-dir", options.dataDir, "persistent data folder");
  cli.add_option("--assets", options.assets, "packaged resources folder");
  cli.add_option("--settings", options.settings, "deployment settings file");
  cli.add_option("--scene", options.scene, "first scene");
  cli.add_option("--fps", options.fps, "simulated frames per second");
  cli.add_option("--platform", options.platform, "android or desktop");
  cli.add_option("--locale", options.locale, "regional format, e.g. pt-BR");
  cli.add_option("--now", options.now, "start of the local clock, \"YYYY-MM-DD HH:MM\"");
  cli.add_option("--seed", options.seed, "seed of the random generator");
  cli.add_option("--screen", screen, "screen size in pixels, WxH");
  cli.add_option("--log", logFile, "log file (default: standard error)");
  cli.add_flag("--open-urls", options.openUrls, "hand opened URLs to xdg-open");
  cli.add_option("--speech", options.speech,
                 "scripted, or service: the streaming client against the settings' address");
  try {
    cli.parse(argc, argv);
  } catch (const CLI::ParseError& error) {
    int status = cli.exit(error);
    return status == 0 ? 0 : 2;
  }
  if (!parseScreen(screen, options)) {
    std::cerr << "error: --screen: expected WxH, got " << screen << "\n";
    return 2;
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
