// saude-speech-server: the reference speech service for local use.

#include "ServerStart.h"
#include "SpeechServer.h"

namespace {

// Read by the option table below, so the numbers used when an option is absent follow the struct.
// The usage text repeats them as literals (30, 30 and 8) and has to be edited along with them.
constexpr SpeechServer::Limits kDefaults;

// The names under .numbers are the keys main looks up with options.number(), so both spellings
// must change together. The default port likewise stands both here and in the usage text.
const server_start::Program kProgram{
    .name = "saude-speech-server",
    .usage =
        "usage: saude-speech-server --key-file FILE|- [--host ADDRESS] [--port N] [--fixtures "
        "DIR]\n"
        "                           [--idle-timeout S] [--longest-utterance S] "
        "[--sessions-per-address N]\n"
        "                           [--token-secret-file FILE|-]\n"
        "       saude-speech-server [--fixtures DIR] --identity\n"
        "  --key-file  file whose first line is the API key the clients must send (- for stdin)\n"
        "  --host      address to listen on (default 127.0.0.1)\n"
        "  --port      port to listen on, 0 for any free port (default 8097)\n"
        "  --fixtures  folder holding catalogue.json and its recordings (default: the bundled "
        "ones)\n"
        "  --identity  print the identity that GET /health reports for the fixtures, and exit\n"
        "  --idle-timeout          seconds a session may send nothing before it is closed "
        "(default 30)\n"
        "  --longest-utterance     seconds at which an utterance is ended (default 30)\n"
        "  --sessions-per-address  sessions open at once from one address (default 8)\n"
        "  --token-secret-file     file whose first line is the secret of the session tokens the\n"
        "                          app server mints, accepted once each in place of the key (- "
        "for\n"
        "                          stdin, the line after the key's)\n",
    .folderOption = "--fixtures",
    .defaultFolder = SAUDE_SPEECH_SERVER_DEFAULT_FIXTURES,
    .defaultPort = 8097,
    .takesKey = true,
    .takesTokenSecret = true,
    .what = "hearing",
    .scheme = "ws",
    .numbers = {{"--idle-timeout", kDefaults.idleSeconds, 1, 86400},
                {"--longest-utterance", kDefaults.longestUtteranceSeconds, 1, 3600},
                {"--sessions-per-address", kDefaults.sessionsPerAddress, 1, 100000}},
};

}  // namespace

// Hands run() two callbacks: one builds the server from the parsed options, the other adjusts that
// same server through a reference.
int main(int argc, char** argv) {
  return server_start::run(
      kProgram, argc, argv,
      [](const server_start::Options& options) {
        // Returned as an unnamed temporary because SpeechServer can be neither copied nor moved;
        // returning a named local would not compile. The empty braces are Faults at its defaults,
        // so this program never misbehaves on purpose.
        return SpeechServer(options.folder, options.key, {},
                            {.idleSeconds = options.number("--idle-timeout"),
                             .longestUtteranceSeconds = options.number("--longest-utterance"),
                             .sessionsPerAddress = options.number("--sessions-per-address")});
      },
      [](SpeechServer& server, const server_start::Options& options) {
        // An empty secret would make acceptTokens throw, as would one under 16 characters; without
        // one, only the key is accepted.
        if (!options.tokenSecret.empty()) server.acceptTokens(options.tokenSecret);
      });
}
