#include <CLI/CLI.hpp>
#include <iostream>

#include "app/App.h"
#include "frontends/console/LogOutput.h"
#include "frontends/desktop/DesktopWindow.h"
#include "platform/engine/Theme.h"
#include "platform/render/FontSet.h"

// Exit status when there is no display or no GL, so that ./run can fall back to the console.
constexpr int kNoDisplay = 3;

int main(int argc, char** argv) {
  CLI::App cli{"saude-desktop: the health companion app in a window"};
  AppOptions options = DesktopWindow::appOptions();
  std::string logFile;
  addAppOptions(cli, options);
  cli.add_option("--log", logFile, "log file, - for standard error (default: DATA_DIR/saude.log)");
  try {
    cli.parse(argc, argv);
  } catch (const CLI::ParseError& error) {
    int status = cli.exit(error);
    return status == 0 ? 0 : 2;
  }
  // Without its typeface the window could show no word: the start stops before it opens.
  if (auto fonts = render::FontSet::open(options.assets / "fonts", engine::Theme{}.fontFamily);
      !fonts) {
    std::cerr << "saude-desktop: " << fonts.error().message << "\n";
    return 2;
  }
  auto window =
      render::WindowSurface::open("Saúde da Família", options.screenWidth, options.screenHeight);
  if (!window) {
    std::cerr << "saude-desktop: " << window.error().message << "\n";
    return kNoDisplay;
  }
  LogOutput log;
  if (logFile == "-") {
    log.sendTo(std::cerr);
  } else if (!logFile.empty() && !log.sendToFile(logFile)) {
    std::cerr << "error: --log: cannot write " << logFile << "\n";
    return 2;
  }
  // The app's system events are printed as the console prints them; leaving full-screen mode is
  // also done to the window.
  render::WindowSurface* surface = window->get();
  auto app = App::create(
      options,
      [surface](const std::string& event) {
        std::cout << "system: " << event << std::endl;
        if (event == "leave-full-screen") surface->leaveFullScreen();
      },
      [&log](engine::LogLevel level, std::string_view text) {
        log.write(engine::Log::formatLine(level, text));
      });
  if (!app) {
    log.sendTo(std::cerr);
    std::cerr << "error: " << app.error().message << "\n";
    return 2;
  }
  // Ordinary events are logged at error level too: in the terminal they would read as faults.
  if (logFile.empty())
    log.sendToDataFolder((*app)->engine().persistentDataPath(), std::cout, std::cerr);
  (*window)->bind();
  auto renderer = render::SceneRenderer::create((*app)->engine());
  if (!renderer) {
    std::cerr << "saude-desktop: " << renderer.error().message << "\n";
    return kNoDisplay;
  }
  DesktopWindow desktop((*app)->engine(), std::move(*window), std::move(*renderer));
  desktop.run();
  return 0;
}
