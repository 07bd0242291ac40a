// saude-app-server: the pre-attendance app server for local use.

#include "AppServer.h"
#include "ServerStart.h"

#include <stdexcept>
#include <string_view>

namespace {

const GatedServer::Limits kDefaults;

const server_start::Program kProgram{
    .name = "saude-app-server",
    .usage =
        "usage: saude-app-server [--host ADDRESS] [--port N] [--content DIR] [--identity]\n"
        "                        [--header-timeout S] [--most-waiting N]\n"
        "                        [--web DIR] [--speech-upstream URL] [--relay-upstream URL]\n"
        "                        [--token-secret-file FILE|-] [--token-lifetime S]\n"
        "                        [--tls-certificate FILE --tls-key FILE]\n"
        "  --host     address to listen on (default 127.0.0.1)\n"
        "  --port     port to listen on, 0 for any free port (default 8099)\n"
        "  --content  folder holding topics/ and audio/ (default: the bundled content)\n"
        "  --identity print the identity that GET /health reports for the content, and "
        "exit\n"
        "  --header-timeout  seconds a connection has to send a whole request head (default 5)\n"
        "  --most-waiting    connections waiting for their request head at once; past it the\n"
        "                    one waiting longest is closed (default 4096)\n"
        "  --web             folder served at / (the web app's page)\n"
        "  --speech-upstream the speech server that /speech (a WebSocket) goes to,\n"
        "                    ws://127.0.0.1:PORT/PATH\n"
        "  --relay-upstream  the notification relay that /relay/... goes to, "
        "http://127.0.0.1:PORT\n"
        "  --token-secret-file  file whose first line is the secret shared with the speech "
        "server;\n"
        "                    POST /speech-token then mints session tokens (- for stdin)\n"
        "  --token-lifetime  seconds a speech token may wait for its session (default 60)\n"
        "  --tls-certificate, --tls-key  PEM files: serve HTTPS with them\n",
    .folderOption = "--content",
    .defaultFolder = SAUDE_APP_SERVER_DEFAULT_CONTENT,
    .defaultPort = 8099,
    .takesTokenSecret = true,
    .what = "serving",
    .scheme = "http",
    .numbers = {{"--header-timeout", static_cast<int>(kDefaults.headerTime.count()), 1, 3600},
                {"--most-waiting", static_cast<int>(kDefaults.mostWaiting), 1, 1'000'000},
                {"--token-lifetime", 60, 1, 3600}},
    .texts = {"--web", "--speech-upstream", "--relay-upstream", "--tls-certificate", "--tls-key"},
};

const server_start::Program kTlsProgram = [] {
  server_start::Program program = kProgram;
  program.scheme = "https";
  return program;
}();

bool wantsTls(int argc, char** argv) {
  for (int i = 1; i < argc; ++i)
    if (std::string_view(argv[i]) == "--tls-certificate") return true;
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  return server_start::run(
      wantsTls(argc, argv) ? kTlsProgram : kProgram, argc, argv,
      [](const server_start::Options& options) {
        return AppServer(
            options.folder,
            {.headerTime = std::chrono::seconds(options.number("--header-timeout")),
             .mostWaiting = static_cast<std::size_t>(options.number("--most-waiting"))},
            {.page = options.text("--web"),
             .speechUpstream = options.text("--speech-upstream"),
             .relayUpstream = options.text("--relay-upstream"),
             .tokenSecret = options.tokenSecret,
             .tokenLifetime = std::chrono::seconds(options.number("--token-lifetime"))});
      },
      [](AppServer& server, const server_start::Options& options) {
        const std::string& certificate = options.text("--tls-certificate");
        const std::string& key = options.text("--tls-key");
        if (certificate.empty() != key.empty())
          throw std::invalid_argument("--tls-certificate and --tls-key go together");
        if (!certificate.empty()) server.useTls(certificate, key);
      });
}
