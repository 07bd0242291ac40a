#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "app/AppOptions.h"
#include "tests/support/ConsoleHarness.h"
#include "tests/support/FramesUntil.h"
#include "tests/support/TempFolder.h"

// What the online tests run the app and its engine with; the servers they hold are in
// OnlineTestKit.h, which the browser build cannot build.

// Runs frames until done() holds, for at most a minute of real time: a loaded machine serves
// late, and a done() that holds returns at once.
template <class Predicate>
bool runUntil(engine::Engine& engine, Predicate done) {
  return framesUntil(engine, done, std::chrono::microseconds(200));
}

// The shipped settings with the app server and the relay moved to base.
inline std::filesystem::path settingsFor(const std::filesystem::path& folder,
                                         const std::string& base) {
  std::ifstream in(ConsoleHarness::assets() / "settings.json");
  auto settings = nlohmann::ordered_json::parse(in);
  settings["appServerBaseUrl"] = base;
  settings["notificationRelayUrl"] = base;
  std::filesystem::create_directories(folder);
  auto file = folder / "settings.json";
  std::ofstream(file) << settings.dump();
  return file;
}

// A run of the app at scene whose servers are at base.
inline AppOptions optionsFor(const std::string& base, const std::string& scene = "principal_2") {
  // Every run's settings stay until the test program ends.
  static const TempFolder runs("saude-online-");
  static int counter = 0;
  const auto folder = runs / std::to_string(counter++);
  AppOptions options = ConsoleHarness::defaults();
  options.settings = settingsFor(folder, base);
  options.scene = scene;
  return options;
}

// A small valid WAV: 8 kHz, 8-bit mono, the given number of frames.
inline std::string wavBytes(std::size_t frames) {
  auto le32 = [](std::uint32_t v) {
    return std::string{static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16),
                       static_cast<char>(v >> 24)};
  };
  auto le16 = [](std::uint16_t v) {
    return std::string{static_cast<char>(v), static_cast<char>(v >> 8)};
  };
  std::string data(frames, static_cast<char>(128));
  return "RIFF" + le32(36 + static_cast<std::uint32_t>(frames)) + "WAVE" + "fmt " + le32(16) +
         le16(1) + le16(1) + le32(8000) + le32(8000) + le16(1) + le16(8) + "data" +
         le32(static_cast<std::uint32_t>(frames)) + data;
}
