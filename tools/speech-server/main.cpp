// saude-speech-server: the reference speech service for local use.

#include "ServerStart.h"
#include "SpeechServer.h"

namespace {

const server_start::Program kProgram{
    .name = "saude-speech-server",
    .usage =
        "usage: saude-speech-server --key-file FILE|- [--host ADDRESS] [--port N] [--fixtures "
        "DIR]\n"
        "       saude-speech-server [--fixtures DIR] --identity\n"
        "  --key-file  file whose first line is the API key the clients must send (- for stdin)\n"
        "  --host      address to listen on (default 127.0.0.1)\n"
        "  --port      port to listen on, 0 for any free port (default 8097)\n"
        "  --fixtures  folder holding catalogue.json and its recordings (default: the bundled "
        "ones)\n"
        "  --identity  print the identity that GET /health reports for the fixtures, and exit\n",
    .folderOption = "--fixtures",
    .defaultFolder = SAUDE_SPEECH_SERVER_DEFAULT_FIXTURES,
    .defaultPort = 8097,
    .takesKey = true,
    .what = "hearing",
    .scheme = "ws",
};

}  // namespace

int main(int argc, char** argv) {
  return server_start::run(kProgram, argc, argv, [](const server_start::Options& options) {
    return SpeechServer(options.folder, options.key);
  });
}
