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
// (--host, --port, the folder it serves, --key-file where it takes a key, --identity, --help),
// then listening, and waiting for SIGINT or SIGTERM to stop.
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
  // "<name>: <what> <folder> on <scheme>://host:port" once it listens.
  std::string_view what;
  std::string_view scheme;
  // The program's own options besides those above.
  std::vector<NumberOption> numbers = {};
};

struct Options {
  std::string host = "127.0.0.1";
  int port = 0;
  std::string folder;
  std::string keyFile;
  // The first line of the key file.
  std::string key;
  // The value of each of the program's number options, by name.
  std::map<std::string, int, std::less<>> numbers;

  int number(std::string_view name) const { return numbers.find(name)->second; }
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
// boundPort() and stop(). The exit status.
template <class Make>
int run(const Program& program, int argc, char** argv, Make make) {
  auto begun = begin(program, argc, argv);
  if (const int* status = std::get_if<int>(&begun)) return *status;
  const Options& options = std::get<Options>(begun);
  const sigset_t stopSignals = blockStopSignals();
  try {
    auto server = make(options);
    if (!server.listen(options.host, options.port)) return cannotListen(program, options);
    serveUntilStopped(program, options, server.boundPort(), stopSignals);
    server.stop();
  } catch (const std::exception& e) {
    return failed(program, e.what());
  }
  return 0;
}

}  // namespace server_start
