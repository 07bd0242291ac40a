#pragma once

#include <filesystem>
#include <memory>

#include "AppServer.h"

// The reference app server with the checkout's content on a free port of 127.0.0.1, started on
// first use and serving for the rest of the run.
inline AppServer& localAppServer() {
  static auto server = [] {
    auto s = std::make_unique<AppServer>(std::filesystem::path(SAUDE_SOURCE_DIR) /
                                         "tools/app-server/content");
    s->listen("127.0.0.1", 0);
    return s;
  }();
  return *server;
}
