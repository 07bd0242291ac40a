#pragma once

#include <httplib.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <thread>

#include "GatedServer.h"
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
class AppServer {
 public:
  explicit AppServer(const std::filesystem::path& contentDir, GatedServer::Limits limits = {});
  ~AppServer();
  AppServer(const AppServer&) = delete;
  AppServer& operator=(const AppServer&) = delete;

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

  std::filesystem::path audioDir_;
  std::string identity_;
  TopicCatalog catalog_;
  GatedServer server_;
  std::thread thread_;
  std::atomic<bool> serving_ = false;
  int port_ = 0;
};
