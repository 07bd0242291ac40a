#pragma once

#include <filesystem>
#include <string>

#include "platform/engine/Result.h"

// The page's settings: the packaged settings with the servers' addresses taken from the page's
// own origin, where the app server answers and proxies the speech service and the relay.
//
//   PageSettings::write("/assets/settings.json", "https://127.0.0.1:8443", "/page-settings.json");
//
// gives appServerBaseUrl "https://127.0.0.1:8443", speechServiceUrl "wss://127.0.0.1:8443/speech"
// (ws: for an http origin) and notificationRelayUrl "https://127.0.0.1:8443/relay".
struct PageSettings {
  // Fails with one line when the packaged file cannot be read or is no JSON object, the origin
  // is not http(s)://HOST[:PORT], or the result cannot be written.
  static engine::Result<void> write(const std::filesystem::path& packaged,
                                    const std::string& origin, const std::filesystem::path& out);
};
