// saude-app-server: the pre-attendance app server for local use.

#include <pthread.h>

#include <charconv>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <exception>
#include <optional>
#include <string>
#include <string_view>

#include "AppServer.h"
#include "ContentIdentity.h"

namespace {

struct Options {
  std::string host = "127.0.0.1";
  int port = 8099;
  std::string content = SAUDE_APP_SERVER_DEFAULT_CONTENT;
};

constexpr const char* kUsage =
    "usage: saude-app-server [--host ADDRESS] [--port N] [--content DIR] [--identity]\n"
    "  --host     address to listen on (default 127.0.0.1)\n"
    "  --port     port to listen on, 0 for any free port (default 8099)\n"
    "  --content  folder holding topics/ and audio/ (default: the bundled content)\n"
    "  --identity print the identity that GET /health reports for the content, and exit\n";

std::optional<int> parsePort(std::string_view text) {
  int port = -1;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, port);
  if (ec != std::errc() || ptr != end || port < 0 || port > 65535) {
    return std::nullopt;
  }
  return port;
}

std::optional<Options> parseOptions(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string_view name = argv[i];
    if (i + 1 >= argc) {
      return std::nullopt;
    }
    const char* value = argv[++i];
    if (name == "--host") {
      options.host = value;
    } else if (name == "--content") {
      options.content = value;
    } else if (name == "--port") {
      auto port = parsePort(value);
      if (!port) {
        return std::nullopt;
      }
      options.port = *port;
    } else {
      return std::nullopt;
    }
  }
  return options;
}

// Blocks SIGINT and SIGTERM in every thread (the server's threads inherit the mask), so that
// the main thread alone receives them through sigwait.
sigset_t blockStopSignals() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGINT);
  sigaddset(&set, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &set, nullptr);
  return set;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::string_view(argv[1]) == "--help") {
    std::fputs(kUsage, stdout);
    return 0;
  }
  const bool identity = argc > 1 && std::string_view(argv[argc - 1]) == "--identity";
  const auto options = parseOptions(identity ? argc - 1 : argc, argv);
  if (!options) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  if (identity) {
    std::printf("%s\n", contentIdentity(options->content).c_str());
    return 0;
  }
  const sigset_t stopSignals = blockStopSignals();
  try {
    AppServer server(options->content);
    if (!server.listen(options->host, options->port)) {
      std::fprintf(stderr, "saude-app-server: cannot listen on %s:%d\n", options->host.c_str(),
                   options->port);
      return 1;
    }
    std::fprintf(stderr, "saude-app-server: serving %s on http://%s:%d\n", options->content.c_str(),
                 options->host.c_str(), server.boundPort());
    int signal = 0;
    sigwait(&stopSignals, &signal);
    std::fprintf(stderr, "saude-app-server: %s, stopping\n", strsignal(signal));
    server.stop();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "saude-app-server: %s\n", e.what());
    return 1;
  }
  return 0;
}
