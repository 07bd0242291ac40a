#pragma once

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "GatedServer.h"
#include "SpeechTokens.h"
#include "StaticFiles.h"
#include "TopicCatalog.h"

// The app server of the pre-attendance questionnaire, for local use: serves the topic search,
// the step records and the spoken WAV clips from a content folder (topics/<id>.json and
// audio/<id>_<path>.wav).
//
//   AppServer server("tools/app-server/content");   // throws if the content is malformed
//   if (!server.listen("127.0.0.1", 0)) ...           // 0 picks a free port
//   httplib::Client client("127.0.0.1", server.boundPort());
//   server.stop();
//
// Requests are served on background threads from the moment listen() returns; each is logged
// as one line on standard error. GET /health names the server and its content's identity. A
// connection gets a thread only once its request head is in (GatedServer), within the limits.
//
// For the web app it also serves the page's folder at "/", passes /speech (a WebSocket) to the
// speech server and /relay/... to the notification relay, so that the page reaches all of them
// on its own origin, and mints the page's speech tokens (POST /speech-token). Every answer
// carries the cross-origin isolation headers.
class AppServer {
 public:
  struct Web {
    // Served at "/" when not empty.
    std::filesystem::path page = {};
    // "ws://HOST:PORT/PATH" (or http://): where /speech goes, when not empty.
    std::string speechUpstream = {};
    // "http://HOST:PORT[/PATH]": where /relay/... goes, when not empty.
    std::string relayUpstream = {};
    // The secret shared with the speech server; POST /speech-token answers when not empty.
    std::string tokenSecret = {};
    std::chrono::seconds tokenLifetime{60};
  };

  // Throws when the content or the page folder cannot be used, or an upstream is malformed.
  AppServer(const std::filesystem::path& contentDir, GatedServer::Limits limits, Web web);
  explicit AppServer(const std::filesystem::path& contentDir, GatedServer::Limits limits = {})
      : AppServer(contentDir, limits, Web()) {}
  ~AppServer();
  AppServer(const AppServer&) = delete;
  AppServer& operator=(const AppServer&) = delete;

  // Serve HTTPS with this certificate chain and key (PEM files), from listen() on; throws when
  // they cannot be used.
  void useTls(const std::filesystem::path& certificate, const std::filesystem::path& key) {
    server_.useTls(certificate, key);
  }
  // Binds and starts serving; false when the address cannot be bound or the server already
  // listens.
  bool listen(const std::string& host, int port);
  void stop();
  // The port actually bound, 0 before listen().
  int boundPort() const { return port_; }
  // The bound on connections waiting for their request head, after the open-file limit.
  std::size_t mostWaitingConnections() const { return server_.mostWaiting(); }

 private:
  void searchTopics(const httplib::Request& req, httplib::Response& res) const;
  void sendStep(const httplib::Request& req, httplib::Response& res) const;
  void sendAudio(const httplib::Request& req, httplib::Response& res) const;
  void sendHealth(httplib::Response& res) const;
  void mintToken(httplib::Response& res) const;
  void toRelay(const httplib::Request& req, httplib::Response& res) const;
  void serveWeb(const Web& web);

  std::filesystem::path audioDir_;
  std::string identity_;
  TopicCatalog catalog_;
  std::optional<StaticFiles> page_;
  std::optional<SpeechTokens> tokens_;
  std::chrono::seconds tokenLifetime_{60};
  std::optional<GatedServer::Upstream> relay_;
  GatedServer server_;
  std::thread thread_;
  std::atomic<bool> serving_ = false;
  int port_ = 0;
};
