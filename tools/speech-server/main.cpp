// saude-speech-server: the reference speech service for local use.

#include <pthread.h>

#include <charconv>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <exception>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>

#include "ContentIdentity.h"
#include "SpeechServer.h"

namespace {

struct Options {
  std::string host = "127.0.0.1";
  int port = 8097;
  std::string fixtures = SAUDE_SPEECH_SERVER_DEFAULT_FIXTURES;
  std::string keyFile;
};

constexpr const char* kUsage =
    "usage: saude-speech-server --key-file FILE|- [--host ADDRESS] [--port N] [--fixtures DIR]\n"
    "       saude-speech-server [--fixtures DIR] --identity\n"
    "  --key-file  file whose first line is the API key the clients must send (- for stdin)\n"
    "  --host      address to listen on (default 127.0.0.1)\n"
    "  --port      port to listen on, 0 for any free port (default 8097)\n"
    "  --fixtures  folder holding catalogue.json and its recordings (default: the bundled ones)\n"
    "  --identity  print the identity that GET /health reports for the fixtures, and exit\n";

std::optional<int> parsePort(std::string_view text) {
  int port = -1;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, port);
  if (ec != std::errc() || ptr != end || port < 0 || port > 65535) return std::nullopt;
  return port;
}

std::optional<Options> parseOptions(int argc, char** argv, bool identity) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string_view name = argv[i];
    if (i + 1 >= argc) return std::nullopt;
    const char* value = argv[++i];
    if (name == "--host") {
      options.host = value;
    } else if (name == "--fixtures") {
      options.fixtures = value;
    } else if (name == "--key-file") {
      options.keyFile = value;
    } else if (name == "--port") {
      auto port = parsePort(value);
      if (!port) return std::nullopt;
      options.port = *port;
    } else {
      return std::nullopt;
    }
  }
  if (options.keyFile.empty() && !identity) return std::nullopt;
  return options;
}

// The key comes from a file or a pipe, never from the command line, where any user could see it.
std::optional<std::string> readKey(const std::string& file) {
  std::string key;
  if (file == "-") {
    std::getline(std::cin, key);
  } else {
    std::ifstream in(file);
    if (!in) return std::nullopt;
    std::getline(in, key);
  }
  if (key.empty()) return std::nullopt;
  return key;
}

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
  const auto options = parseOptions(identity ? argc - 1 : argc, argv, identity);
  if (!options) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  if (identity) {
    std::printf("%s\n", contentIdentity(options->fixtures).c_str());
    return 0;
  }
  const auto key = readKey(options->keyFile);
  if (!key) {
    std::fprintf(stderr, "saude-speech-server: no key in %s\n", options->keyFile.c_str());
    return 2;
  }
  const sigset_t stopSignals = blockStopSignals();
  try {
    SpeechServer server(options->fixtures, *key);
    if (!server.listen(options->host, options->port)) {
      std::fprintf(stderr, "saude-speech-server: cannot listen on %s:%d\n", options->host.c_str(),
                   options->port);
      return 1;
    }
    std::fprintf(stderr, "saude-speech-server: hearing %s on ws://%s:%d\n",
                 options->fixtures.c_str(), options->host.c_str(), server.boundPort());
    int signal = 0;
    sigwait(&stopSignals, &signal);
    std::fprintf(stderr, "saude-speech-server: %s, stopping\n", strsignal(signal));
    server.stop();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "saude-speech-server: %s\n", e.what());
    return 1;
  }
  return 0;
}
