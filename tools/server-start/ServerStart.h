#pragma once

#include <csignal>
#include <exception>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

// The start of a reference server's program, the same for every one of them: its options
// (--host, --port, the folder it serves, --key-file where it takes a key, --token-secret-file
// where it takes the speech tokens' secret, --identity, --help), then listening, and waiting for
// SIGINT or SIGTERM to stop.
//
//   int main(int argc, char** argv) {
//     return server_start::run(kProgram, argc, argv,
//                              [](const auto& options) { return AppServer(options.folder); });
//   }
namespace server_start {

// A whole-number option of one program, "--name N" with N from least to most.
struct NumberOption {
  std::string_view name;
  int defaultValue;
  int least;
  int most;
};

struct Program {
  // Names the program in its messages.
  std::string_view name;
  const char* usage;
  // The option that names the folder it serves, and its default.
  std::string_view folderOption;
  std::string defaultFolder;
  int defaultPort;
  // Takes --key-file, which is then required (but with --identity).
  bool takesKey = false;
  // Takes --token-secret-file, which may be left out.
  bool takesTokenSecret = false;
  // "<name>: <what> <folder> on <scheme>://host:port" once it listens.
  std::string_view what;
  std::string_view scheme;
  // The program's own options besides those above.
  std::vector<NumberOption> numbers = {};
  // Its own "--name VALUE" options whose value is a text, empty when not given.
  std::vector<std::string_view> texts = {};
};

struct Options {
  std::string host = "127.0.0.1";
  int port = 0;
  std::string folder;
  std::string keyFile;
  std::string tokenSecretFile;
  // The first line of the key file.
  std::string key;
  // The first line of the token secret file; empty without one.
  std::string tokenSecret;
  // The value of each of the program's number and text options, by name.
  std::map<std::string, int, std::less<>> numbers;
  std::map<std::string, std::string, std::less<>> texts;

  int number(std::string_view name) const { return numbers.find(name)->second; }
  const std::string& text(std::string_view name) const { return texts.find(name)->second; }
};

// The options to go on with, or the exit status when the program ends here: after --help,
// --identity, or what it cannot use.
std::variant<Options, int> begin(const Program& program, int argc, char** argv);

// Blocks SIGINT and SIGTERM in every thread (a server's threads inherit the mask), so that the
// main thread alone receives them through sigwait.
sigset_t blockStopSignals();
// Says where the server listens, waits for a stop signal and says which one came.
void serveUntilStopped(const Program& program, const Options& options, int boundPort,
                       const sigset_t& stopSignals);
// Says why the server could not start; the exit status.
int failed(const Program& program, std::string_view why);
int cannotListen(const Program& program, const Options& options);

// The whole program: make(options) makes the server, which has listen(host, port),
// boundPort() and stop(); prepare(server, options) may then set it up further. The exit status.
template <class Make, class Prepare>
int run(const Program& program, int argc, char** argv, Make make, Prepare prepare) {
  auto begun = begin(program, argc, argv);
  if (const int* status = std::get_if<int>(&begun)) return *status;
  const Options& options = std::get<Options>(begun);
  const sigset_t stopSignals = blockStopSignals();
  try {
    auto server = make(options);
    prepare(server, options);
    if (!server.listen(options.host, options.port)) return cannotListen(program, options);
    serveUntilStopped(program, options, server.boundPort(), stopSignals);
    server.stop();
  } catch (const std::exception& e) {
    return failed(program, e.what());
  }
  return 0;
}

template <class Make>
int run(const Program& program, int argc, char** argv, Make make) {
  return run(program, argc, argv, make, [](auto&, const Options&) {});
}

}  // namespace server_start
