#pragma once

#include <httplib.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <thread>

// The notification relay for local use: takes the app's form post asking for a delayed push
// notification to a recipient and answers with the short text of its content folder
// (resposta.txt). Push delivery needs a phone; here each request is logged as one line on
// standard error. GET /health names the relay and its content's identity.
//
//   NotificationRelay relay("tools/notification-relay/content");  // throws without resposta.txt
//   if (!relay.listen("127.0.0.1", 0)) ...                           // 0 picks a free port
//   relay.stop();
class NotificationRelay {
 public:
  static constexpr const char* kCaminho =
      "/PushNotificationsTutorial/SendNotificationWithDelay.php";

  explicit NotificationRelay(const std::filesystem::path& contentDir);
  ~NotificationRelay();
  NotificationRelay(const NotificationRelay&) = delete;
  NotificationRelay& operator=(const NotificationRelay&) = delete;

  // False when the port cannot be bound; requests are served on background threads from then on.
  bool listen(const std::string& host, int port);
  void stop();
  // The port actually bound, 0 before listen().
  int boundPort() const { return port_; }

 private:
  void schedule(const httplib::Request& req, httplib::Response& res) const;

  std::string answer_;
  std::string identity_;
  httplib::Server server_;
  std::thread thread_;
  std::atomic<bool> serving_ = false;
  int port_ = 0;
};
