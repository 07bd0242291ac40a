#include "NotificationRelay.h"

#include <chrono>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>

#include "ContentIdentity.h"

NotificationRelay::NotificationRelay(const std::filesystem::path& contentDir)
    : identity_(contentIdentity(contentDir)) {
  const auto file = contentDir / "resposta.txt";
  std::ifstream in(file);
  if (!in) throw std::runtime_error("cannot read " + file.string());
  std::getline(in, answer_);
  server_.Post(kCaminho, [this](const auto& req, auto& res) { schedule(req, res); });
  server_.Get("/health", [this](const auto&, auto& res) {
    const nlohmann::json health = {{"server", "saude-notification-relay"}, {"content", identity_}};
    res.set_content(health.dump(), "application/json; charset=utf-8");
  });
}

NotificationRelay::~NotificationRelay() {
  stop();
}

bool NotificationRelay::listen(const std::string& host, int port) {
  if (thread_.joinable() || port < 0 || port > 65535) return false;
  const int bound =
      port == 0 ? server_.bind_to_any_port(host) : (server_.bind_to_port(host, port) ? port : -1);
  if (bound <= 0) return false;
  port_ = bound;
  serving_ = true;
  thread_ = std::thread([this] {
    server_.listen_after_bind();
    serving_ = false;
  });
  // A stop() that came before the loop has started would be missed, and join would then wait
  // for ever.
  while (serving_ && !server_.is_running())
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return true;
}

void NotificationRelay::stop() {
  if (!thread_.joinable()) return;
  server_.stop();
  thread_.join();
}

void NotificationRelay::schedule(const httplib::Request& req, httplib::Response& res) const {
  const std::string recipient = req.get_param_value("recipient");
  if (recipient.empty()) {
    res.status = 400;
    res.set_content("recipient missing", "text/plain; charset=utf-8");
    std::cerr << "saude-notification-relay: refused a request without a recipient\n";
    return;
  }
  res.set_content(answer_, "text/plain; charset=utf-8");
  std::cerr << "saude-notification-relay: notification for " << recipient << " scheduled\n";
}
