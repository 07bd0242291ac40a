#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "platform/engine/Input.h"

namespace CLI {
class App;
}

// How a run of the app is set up: what the command line says, in every front end.
struct AppOptions {
  enum class Speech { Scripted, Service };     // Service: the streaming client
  enum class Audio { Silent, Device };         // Device: heard through the sound card (SDL2)
  enum class Microphone { Scripted, Device };  // Device: the computer's microphone (SDL2)

  std::filesystem::path assets = "assets";
  std::filesystem::path settings;  // empty: <assets>/settings.json
  std::filesystem::path dataDir;   // empty: $XDG_DATA_HOME/saude (or ~/.local/share/saude)
  std::string scene = "principal_2";
  int fps = 60;
  engine::RuntimePlatform platform = engine::RuntimePlatform::Android;
  std::string locale;  // empty: from the environment
  std::string now;     // "YYYY-MM-DD HH:MM"; empty: the real local time
  std::uint64_t seed = 1;
  int screenWidth = 1080;
  int screenHeight = 1920;
  bool openUrls = false;
  Speech speech = Speech::Scripted;
  // Frames for the recogniser: a video file, a folder of images or a webcam (/dev/videoN or N);
  // empty: `track` scripts the tracking.
  std::string camera;
  // Set by a front end that runs on the real clock (the desktop app): the camera, the recogniser
  // and video decoding work on threads of their own instead of in step with the frames.
  bool realTime = false;
  Audio audio = Audio::Silent;
  Microphone microphone = Microphone::Scripted;
};

// Adds the options above to a front end's command line, which adds its own beside them:
//
//   CLI::App cli{"saude-desktop"};
//   AppOptions options;
//   addAppOptions(cli, options);
//   cli.add_flag("--full-screen", fullScreen, "...");
//   cli.parse(argc, argv);
//
// An option of a fixed set of values takes only those: another is CLI11's validation error,
// naming the option and the values it takes.
void addAppOptions(CLI::App& cli, AppOptions& options);
