/*
 * Checks the origin, reads the packaged JSON, replaces three addresses in it and writes the whole
 * object to another file, so the other settings are carried over unchanged.
 */
#include "frontends/web-page/PageSettings.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>

#include "core/AppSettings.h"

engine::Result<void> PageSettings::write(const std::filesystem::path& packaged,
                                         const std::string& origin,
                                         const std::filesystem::path& out) {
  // The whole string has to match, so anything after the host and port, even a lone slash, is
  // refused.
  static const std::regex pattern(R"((https?)://([^/?#\s]+))");
  std::smatch match;
  if (!std::regex_match(origin, match, pattern)) {
    return engine::Error{"page settings: not an http(s) origin: \"" + origin + "\""};
  }
  std::ifstream in(packaged);
  if (!in) return engine::Error{"page settings: cannot read " + packaged.string()};
  // With exceptions off, malformed text gives a discarded value, which the is_object() test below
  // also catches.
  nlohmann::json settings = nlohmann::json::parse(in, nullptr, false);
  if (!settings.is_object()) {
    return engine::Error{"page settings: " + packaged.string() + " holds no JSON object"};
  }
  const std::string socket = match[1] == "https" ? "wss://" : "ws://";
  settings[app_settings::kAppServerBaseUrl] = origin;
  settings[app_settings::kSpeechServiceUrl] = socket + match[2].str() + "/speech";
  settings[app_settings::kNotificationRelayUrl] = origin + "/relay";
  std::ofstream file(out, std::ios::trunc);
  file << settings.dump(2) << "\n";
  // A failed open or write leaves the stream in a failed state, so this one test reports both.
  if (!file.flush()) return engine::Error{"page settings: cannot write " + out.string()};
  return {};
}
