// saude-app-server: the pre-attendance app server for local use.

#include "AppServer.h"
#include "ServerStart.h"

namespace {

const GatedServer::Limits kDefaults;

const server_start::Program kProgram{
    .name = "saude-app-server",
    .usage =
        "usage: saude-app-server [--host ADDRESS] [--port N] [--content DIR] [--identity]\n"
        "                        [--header-timeout S] [--most-waiting N]\n"
        "  --host     address to listen on (default 127.0.0.1)\n"
        "  --port     port to listen on, 0 for any free port (default 8099)\n"
        "  --content  folder holding topics/ and audio/ (default: the bundled content)\n"
        "  --identity print the identity that GET /health reports for the content, and "
        "exit\n"
        "  --header-timeout  seconds a connection has to send a whole request head (default 5)\n"
        "  --most-waiting    connections waiting for their request head at once; past it the\n"
        "                    one waiting longest is closed (default 4096)\n",
    .folderOption = "--content",
    .defaultFolder = SAUDE_APP_SERVER_DEFAULT_CONTENT,
    .defaultPort = 8099,
    .what = "serving",
    .scheme = "http",
    .numbers = {{"--header-timeout", static_cast<int>(kDefaults.headerTime.count()), 1, 3600},
                {"--most-waiting", static_cast<int>(kDefaults.mostWaiting), 1, 1'000'000}},
};

}  // namespace

int main(int argc, char** argv) {
  return server_start::run(kProgram, argc, argv, [](const server_start::Options& options) {
    return AppServer(options.folder,
                     {.headerTime = std::chrono::seconds(options.number("--header-timeout")),
                      .mostWaiting = static_cast<std::size_t>(options.number("--most-waiting"))});
  });
}
