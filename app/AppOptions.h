#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace CLI {
class App;
}

// How a run of the app is set up: what the command line says, in every front end.
struct AppOptions {
  std::filesystem::path assets = "assets";
  std::filesystem::path settings;  // empty: <assets>/settings.json
  std::filesystem::path dataDir;   // empty: $XDG_DATA_HOME/saude (or ~/.local/share/saude)
  std::string scene = "principal_2";
  int fps = 60;
  std::string platform = "android";
  std::string locale;  // empty: from the environment
  std::string now;     // "YYYY-MM-DD HH:MM"; empty: the real local time
  std::uint64_t seed = 1;
  int screenWidth = 1080;
  int screenHeight = 1920;
  bool openUrls = false;
  std::string speech = "scripted";  // or "service": the streaming client
  // Frames for the recogniser: a video file, a folder of images or a webcam (/dev/videoN or N);
  // empty: `track` scripts the tracking.
  std::string camera;
  // Set by a front end that runs on the real clock (the desktop app): the camera, the recogniser
  // and video decoding work on threads of their own instead of in step with the frames.
  bool realTime = false;
  std::string audio = "silent";         // or "device": heard through the sound card (SDL2)
  std::string microphone = "scripted";  // or "device": the computer's microphone (SDL2)
};

// Adds the options above to a front end's command line, which adds its own beside them:
//
//   CLI::App cli{"saude-desktop"};
//   AppOptions options;
//   addAppOptions(cli, options);
//   cli.add_flag("--full-screen", fullScreen, "...");
//   cli.parse(argc, argv);
void addAppOptions(CLI::App& cli, AppOptions& options);
