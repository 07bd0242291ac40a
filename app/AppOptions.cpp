#include "app/AppOptions.h"

#include <CLI/CLI.hpp>
#include <regex>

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

void addAppOptions(CLI::App& cli, AppOptions& options) {
  cli.add_option("--data-dir", options.dataDir, "persistent data folder");
  cli.add_option("--assets", options.assets, "packaged resources folder");
  cli.add_option("--settings", options.settings, "deployment settings file");
  cli.add_option("--scene", options.scene, "first scene");
  cli.add_option("--fps", options.fps, "simulated frames per second");
  cli.add_option("--platform", options.platform, "android or desktop");
  cli.add_option("--locale", options.locale, "regional format, e.g. pt-BR");
  cli.add_option("--now", options.now, "start of the local clock, \"YYYY-MM-DD HH:MM\"");
  cli.add_option("--seed", options.seed, "seed of the random generator");
  cli.add_option_function<std::string>(
      "--screen",
      [&options](const std::string& text) {
        if (!parseScreen(text, options))
          throw CLI::ValidationError("--screen", "expected WxH, got " + text);
      },
      "screen size in pixels, WxH");
  cli.add_flag("--open-urls", options.openUrls, "hand opened URLs to xdg-open");
  cli.add_option("--speech", options.speech,
                 "scripted, or service: the streaming client against the settings' address");
  cli.add_option("--camera", options.camera,
                 "frames for the recogniser: a video FILE, a DIR of images or a webcam DEVICE "
                 "(/dev/videoN or N)");
  cli.add_option("--audio", options.audio, "silent, or device: heard through the sound card");
  cli.add_option("--microphone", options.microphone,
                 "scripted (the mic command), or device: the computer's microphone");
}
