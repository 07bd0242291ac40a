#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

// How a run of the app is set up: what the console's options say.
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
};
