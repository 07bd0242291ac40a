#pragma once

#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "tests/online/OnlineRuns.h"
#include "tests/support/LoopbackListener.h"

// A real HTTP server on 127.0.0.1 with a free port: every request's raw target is kept, and the
// test decides the answer.
class TestServer {
 public:
  using Handler = std::function<void(const httplib::Request&, httplib::Response&)>;

  explicit TestServer(Handler handler) : handler_(std::move(handler)) {
    auto serve = [this](const httplib::Request& req, httplib::Response& res) {
      {
        std::lock_guard lock(mutex_);
        targets_.push_back(req.target);
        bodies_.push_back(req.body);
        types_.push_back(req.get_header_value("Content-Type"));
      }
      handler_(req, res);
    };
    server_.Get(".*", serve);
    server_.Post(".*", serve);
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running())
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~TestServer() {
    server_.stop();
    thread_.join();
  }

  int port() const { return port_; }
  std::string base() const { return "http://127.0.0.1:" + std::to_string(port_); }
  std::vector<std::string> targets() const {
    std::lock_guard lock(mutex_);
    return targets_;
  }
  std::vector<std::string> bodies() const {
    std::lock_guard lock(mutex_);
    return bodies_;
  }
  std::vector<std::string> contentTypes() const {
    std::lock_guard lock(mutex_);
    return types_;
  }

 private:
  Handler handler_;
  httplib::Server server_;
  std::thread thread_;
  int port_ = 0;
  mutable std::mutex mutex_;
  std::vector<std::string> targets_;
  std::vector<std::string> bodies_;
  std::vector<std::string> types_;
};

// A listener on 127.0.0.1 that accepts connections, reads the request and then writes the
// given raw bytes and closes; with an empty answer it never answers until destroyed.
class RawServer {
 public:
  explicit RawServer(std::string answer) : answer_(std::move(answer)) {
    thread_ = std::thread([this] { serve(); });
  }
  ~RawServer() {
    stopping_ = true;
    shutdown(listener_.fd(), SHUT_RDWR);
    thread_.join();
    for (int client : held_)
      close(client);
  }
  std::string base() const { return listener_.base(); }

 private:
  void serve() {
    while (!stopping_) {
      int client = accept(listener_.fd(), nullptr, nullptr);
      if (client < 0) return;
      char buffer[4096];
      (void)!recv(client, buffer, sizeof buffer, 0);
      if (answer_.empty()) {
        held_.push_back(client);
        continue;
      }
      (void)!send(client, answer_.data(), answer_.size(), MSG_NOSIGNAL);
      close(client);
    }
  }

  std::string answer_;
  LoopbackListener listener_{16};
  std::atomic<bool> stopping_ = false;
  std::vector<int> held_;
  std::thread thread_;
};
