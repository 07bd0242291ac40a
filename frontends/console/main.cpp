#include <fcntl.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <fstream>
#include <iostream>
#include <string>
#include <string_view>

#include "app/App.h"
#include "frontends/console/Console.h"
#include "health/PastaDeDados.h"

namespace {

// Where the engine's log lines go. Lines written before the destination is known (while the app
// starts) are kept and written there first.
class LogOutput {
 public:
  void write(std::string_view line) {
    if (!out_) {
      pending_.append(line).append("\n");
      return;
    }
    *out_ << line << "\n" << std::flush;
  }
  void sendTo(std::ostream& out) {
    out_ = &out;
    out << pending_ << std::flush;
    pending_.clear();
  }

 private:
  std::ostream* out_ = nullptr;
  std::string pending_;
};

}  // namespace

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
    int status = cli.exit(error);
    return status == 0 ? 0 : 2;
  }

  LogOutput log;
  std::ofstream logStream;
  if (logFile == "-" || (logFile.empty() && !script.empty())) {
    log.sendTo(std::cerr);
  } else if (!logFile.empty()) {
    logStream.open(logFile, std::ios::app);
    if (!logStream) {
      std::cerr << "error: --log: cannot write " << logFile << "\n";
      return 2;
    }
    log.sendTo(logStream);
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
  if (logFile.empty() && script.empty()) {
    // A person at the terminal: log lines would break up the screen.
    const auto file = (*app)->engine().persistentDataPath() / PastaDeDados::kLog;
    // Made for its owner alone before the stream opens it: the log holds measurements.
    if (int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600); fd >= 0)
      ::close(fd);
    logStream.open(file, std::ios::app);
    if (logStream) {
      log.sendTo(logStream);
      std::cout << "Log lines go to " << file.string() << " (--log - shows them here).\n";
    } else {
      log.sendTo(std::cerr);
      std::cerr << "warning: cannot write " << file.string() << "; log lines follow here\n";
    }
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
