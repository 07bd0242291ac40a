#pragma once

#include <atomic>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <thread>

#include "Catalogue.h"
#include "SpeechTokens.h"

struct lws;
struct lws_context;

// The reference speech service for local use: speaks docs/speech-protocol.md over WebSocket,
// refuses a wrong key with 401 (or, once it accepts tokens, a token it cannot take) and "hears"
// only the phrases of its catalogue.
//
//   SpeechServer server("tools/speech-server/fixtures", key);   // throws on a bad catalogue
//   if (!server.listen("127.0.0.1", 0)) ...                      // 0 picks a free port
//   server.stop();
//
// Connections are served on a background thread from the moment listen() returns; each is
// logged in a few lines on standard error (never the key).
class SpeechServer {
 public:
  // Ways to misbehave, for the client's tests.
  struct Faults {
    int delayMilliseconds = 0;   // before every message sent
    bool neverListen = false;    // takes the start message and never answers
    bool brokenMessage = false;  // after "listening", a message that is not JSON
    bool hugeMessage = false;    // after "listening", a message of 100 kB
    int closeAfterBlocks = -1;   // closes with 1011 once this many audio messages arrived
  };
  // What one client may hold of the server.
  struct Limits {
    int idleSeconds = 30;              // a session that sends nothing this long is closed
    int longestUtteranceSeconds = 30;  // an utterance is ended at this length
    int sessionsPerAddress = 8;        // more at once from one address are refused (HTTP 429)
  };

  SpeechServer(const std::filesystem::path& fixtures, std::string apiKey, Faults faults,
               Limits limits);
  SpeechServer(const std::filesystem::path& fixtures, std::string apiKey, Faults faults)
      : SpeechServer(fixtures, std::move(apiKey), faults, Limits{}) {}
  SpeechServer(const std::filesystem::path& fixtures, std::string apiKey)
      : SpeechServer(fixtures, std::move(apiKey), Faults{}, Limits{}) {}
  ~SpeechServer();
  SpeechServer(const SpeechServer&) = delete;
  SpeechServer& operator=(const SpeechServer&) = delete;

  // Serve wss:// with this certificate and key (PEM files), from the next listen().
  void useTls(std::filesystem::path certificate, std::filesystem::path key) {
    certificate_ = std::move(certificate);
    key_ = std::move(key);
  }
  // Also accept, once each and before their expiry, the session tokens signed with this secret
  // (SpeechTokens), in place of the key. Throws when the secret is too short.
  void acceptTokens(std::string secret) { tokens_.emplace(std::move(secret)); }
  // Binds and starts serving; false when the address cannot be bound or it already listens.
  bool listen(const std::string& host, int port);
  void stop();
  int boundPort() const { return port_; }
  // What GET /health reports: the fixtures' identity, so that a start script can tell this
  // checkout's server from any other program on the port.
  const std::string& identity() const { return identity_; }

  // Audio bytes received over every connection so far.
  std::size_t audioBytes() const { return audioBytes_; }

 private:
  friend struct SpeechServerConnection;
  // Why the opening request is refused; empty when its key or token is accepted.
  std::string refusal(lws* wsi);
  bool credentialAccepted(const std::string& credential);

  Catalogue catalogue_;
  std::string identity_;
  std::string apiKey_;
  std::optional<SpeechTokens> tokens_;
  // Why the last credential was refused.
  std::string refused_;
  Faults faults_;
  Limits limits_;
  // Open sessions by the client's address; touched by the service thread only.
  std::map<std::string, int> sessionsByAddress_;
  std::filesystem::path certificate_;
  std::filesystem::path key_;
  lws_context* context_ = nullptr;
  std::thread thread_;
  std::atomic<bool> stopping_ = false;
  std::atomic<std::size_t> audioBytes_ = 0;
  int port_ = 0;
};
