#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

// A WebSocket service on 127.0.0.1 that writes the bytes a test scripts, framed right or wrong,
// for one connection: it accepts the upgrade of whatever key it is shown, then runs the script
// on a thread of its own while another reads every frame the client sends.
//
//   RawWebSocketPeer peer([](RawWebSocketPeer& p) {
//     p.send(RawWebSocketPeer::frame(RawWebSocketPeer::kText, R"({"type":"listening"})"));
//   });
//   client->setServiceUrl(peer.url());
class RawWebSocketPeer {
 public:
  static constexpr int kText = 0x1;
  static constexpr int kClose = 0x8;
  static constexpr int kPing = 0x9;
  static constexpr int kPong = 0xA;

  struct Frame {
    int opcode = 0;
    std::string payload;
  };
  using Script = std::function<void(RawWebSocketPeer&)>;

  explicit RawWebSocketPeer(Script script);
  ~RawWebSocketPeer();
  RawWebSocketPeer(const RawWebSocketPeer&) = delete;
  RawWebSocketPeer& operator=(const RawWebSocketPeer&) = delete;

  std::string url() const;
  int port() const { return port_; }

  // One whole frame, unmasked, as a service sends it.
  static std::string frame(int opcode, std::string_view payload);
  // From the script: false once the client has gone.
  bool send(std::string_view bytes);
  // From the script: waits (at most `limit`) for a text frame from the client holding `part`.
  bool waitForText(std::string_view part, std::chrono::milliseconds limit);

  // What the client sent, in order.
  std::vector<Frame> frames() const;
  int count(int opcode) const;

 private:
  void serve();
  bool upgrade();
  void readFrames();

  Script script_;
  int listener_ = -1;
  int connection_ = -1;
  int port_ = 0;
  std::atomic<bool> ending_ = false;
  mutable std::mutex mutex_;
  std::condition_variable arrived_;
  std::vector<Frame> frames_;
  std::thread reader_;
  std::thread thread_;
};
