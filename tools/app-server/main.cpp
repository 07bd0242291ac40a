// saude-app-server: the pre-attendance app server for local use.

#include "AppServer.h"
#include "ServerStart.h"

namespace {

const server_start::Program kProgram{
    .name = "saude-app-server",
    .usage =
        "usage: saude-app-server [--host ADDRESS] [--port N] [--content DIR] [--identity]\n"
        "  --host     address to listen on (default 127.0.0.1)\n"
        "  --port     port to listen on, 0 for any free port (default 8099)\n"
        "  --content  folder holding topics/ and audio/ (default: the bundled content)\n"
        "  --identity print the identity that GET /health reports for the content, and "
        "exit\n",
    .folderOption = "--content",
    .defaultFolder = SAUDE_APP_SERVER_DEFAULT_CONTENT,
    .defaultPort = 8099,
    .what = "serving",
    .scheme = "http",
};

}  // namespace

int main(int argc, char** argv) {
  return server_start::run(kProgram, argc, argv, [](const server_start::Options& options) {
    return AppServer(options.folder);
  });
}
