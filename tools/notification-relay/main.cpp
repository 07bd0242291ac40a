// saude-notification-relay: the delayed-notification relay for local use.

#include "NotificationRelay.h"
#include "ServerStart.h"

namespace {

// Describes the relay as a set of names and defaults and hands it to the shared start-up code,
// which reads the command line, builds a NotificationRelay for the chosen folder and serves until
// a stop signal.
const server_start::Program kProgram{
    .name = "saude-notification-relay",
    .usage =
        "usage: saude-notification-relay [--host ADDRESS] [--port N] [--content DIR] "
        "[--identity]\n"
        "  --host     address to listen on (default 127.0.0.1)\n"
        "  --port     port to listen on, 0 for any free port (default 8098)\n"
        "  --content  folder holding resposta.txt (default: the bundled content)\n"
        "  --identity print the identity that GET /health reports for the content, and "
        "exit\n",
    .folderOption = "--content",
    .defaultFolder = SAUDE_NOTIFICATION_RELAY_DEFAULT_CONTENT,
    .defaultPort = 8098,
    .what = "serving",
    .scheme = "http",
};

}  // namespace

int main(int argc, char** argv) {
  return server_start::run(kProgram, argc, argv, [](const server_start::Options& options) {
    // Called inside the try block of run(), once the stop signals are blocked: a std::exception
    // thrown while building ends the program with status 1.
    return NotificationRelay(options.folder);
  });
}
