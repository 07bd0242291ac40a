/*
 * Turns a command line into a server's settings and reports how the program starts, stops or
 * fails. begin() answers --help and --identity itself; otherwise it parses the options and reads
 * the secrets from their files, giving either the filled Options or an exit status, 2 for input it
 * cannot use. The stop signals must be blocked before the server starts its threads, and
 * serveUntilStopped() then waits for one of them.
 */
#include "ServerStart.h"

#include <pthread.h>

#include <charconv>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <optional>

#include "ContentIdentity.h"

namespace server_start {

namespace {

// The whole text must be one decimal number in range. from_chars stops at the first character it
// cannot use, so "80x" leaves ptr short of end and gives nothing, as do an empty text and "+80".
std::optional<int> parseNumber(std::string_view text, int least, int most) {
  int number = 0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, number);
  if (ec != std::errc() || ptr != end || number < least || number > most) return std::nullopt;
  return number;
}

bool isTextOption(const Program& program, std::string_view name) {
  for (std::string_view option : program.texts)
    if (option == name) return true;
  return false;
}

const NumberOption* numberOption(const Program& program, std::string_view name) {
  for (const NumberOption& option : program.numbers)
    if (option.name == name) return &option;
  return nullptr;
}

std::optional<Options> parseOptions(const Program& program, int argc, char** argv, bool identity) {
  Options options;
  options.port = program.defaultPort;
  options.folder = program.defaultFolder;
  // Every declared option gets its entry here, given or not, so that the lookups below, and
  // Options::number() and text(), find one for each declared name.
  for (const NumberOption& option : program.numbers)
    options.numbers.emplace(option.name, option.defaultValue);
  for (std::string_view option : program.texts)
    options.texts.emplace(option, "");
  for (int i = 1; i < argc; ++i) {
    const std::string_view name = argv[i];
    // Each option here takes a value, so a name left alone at the end is an error. begin() has
    // already cut off a final --identity; anywhere else that word is an unknown option.
    if (i + 1 >= argc) return std::nullopt;
    const char* value = argv[++i];
    if (name == "--host") {
      options.host = value;
    } else if (name == program.folderOption) {
      options.folder = value;
    } else if (name == "--key-file" && program.takesKey) {
      options.keyFile = value;
    } else if (name == "--token-secret-file" && program.takesTokenSecret) {
      options.tokenSecretFile = value;
    } else if (isTextOption(program, name)) {
      options.texts.find(name)->second = value;
    } else if (name == "--port") {
      auto port = parseNumber(value, 0, 65535);
      if (!port) return std::nullopt;
      options.port = *port;
    } else if (const NumberOption* option = numberOption(program, name)) {
      auto number = parseNumber(value, option->least, option->most);
      if (!number) return std::nullopt;
      options.numbers.find(option->name)->second = *number;
    } else {
      return std::nullopt;
    }
  }
  if (program.takesKey && options.keyFile.empty() && !identity) return std::nullopt;
  return options;
}

// A secret comes from a file or a pipe, never from the command line, where any user could see
// it. Two secrets on the pipe are its first and second lines, the key first.
std::optional<std::string> readSecret(const std::string& file) {
  std::string key;
  if (file == "-") {
    std::getline(std::cin, key);
  } else {
    std::ifstream in(file);
    if (!in) return std::nullopt;
    std::getline(in, key);
  }
  // An empty first line counts as no secret, and so does input that ends at once.
  if (key.empty()) return std::nullopt;
  return key;
}

int noSecret(const Program& program, const char* what, const std::string& file) {
  std::fprintf(stderr, "%.*s: no %s in %s\n", static_cast<int>(program.name.size()),
               program.name.data(), what, file.c_str());
  return 2;
}

}  // namespace

std::variant<Options, int> begin(const Program& program, int argc, char** argv) {
  if (argc == 2 && std::string_view(argv[1]) == "--help") {
    std::fputs(program.usage, stdout);
    return 0;
  }
  // Recognised as the last argument alone, then hidden from the parser by passing one argument
  // fewer. The options before it still apply, so the folder option chooses whose identity is
  // printed.
  const bool identity = argc > 1 && std::string_view(argv[argc - 1]) == "--identity";
  auto options = parseOptions(program, identity ? argc - 1 : argc, argv, identity);
  if (!options) {
    std::fputs(program.usage, stderr);
    return 2;
  }
  if (identity) {
    std::printf("%s\n", contentIdentity(options->folder).c_str());
    return 0;
  }
  if (program.takesKey) {
    auto key = readSecret(options->keyFile);
    if (!key) return noSecret(program, "key", options->keyFile);
    options->key = std::move(*key);
  }
  if (!options->tokenSecretFile.empty()) {
    auto secret = readSecret(options->tokenSecretFile);
    if (!secret) return noSecret(program, "token secret", options->tokenSecretFile);
    options->tokenSecret = std::move(*secret);
  }
  return *options;
}

sigset_t blockStopSignals() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGINT);
  sigaddset(&set, SIGTERM);
  // A blocked signal stays pending, so one that arrives before sigwait is reached still stops the
  // server instead of killing the process.
  pthread_sigmask(SIG_BLOCK, &set, nullptr);
  return set;
}

void serveUntilStopped(const Program& program, const Options& options, int boundPort,
                       const sigset_t& stopSignals) {
  const std::string name(program.name);
  // The bound port is printed, not the requested one: with --port 0 options.port is still 0.
  std::fprintf(stderr, "%s: %.*s %s on %.*s://%s:%d\n", name.c_str(),
               static_cast<int>(program.what.size()), program.what.data(), options.folder.c_str(),
               static_cast<int>(program.scheme.size()), program.scheme.data(), options.host.c_str(),
               boundPort);
  int signal = 0;
  sigwait(&stopSignals, &signal);
  std::fprintf(stderr, "%s: %s, stopping\n", name.c_str(), strsignal(signal));
}

int failed(const Program& program, std::string_view why) {
  // A string_view need not end in a zero byte, so its length goes with it to %.*s.
  std::fprintf(stderr, "%.*s: %.*s\n", static_cast<int>(program.name.size()), program.name.data(),
               static_cast<int>(why.size()), why.data());
  return 1;
}

// Shows the port that was asked for, since none was bound.
int cannotListen(const Program& program, const Options& options) {
  return failed(program, "cannot listen on " + options.host + ":" + std::to_string(options.port));
}

}  // namespace server_start
