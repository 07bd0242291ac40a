#pragma once

#include <chrono>
#include <cstddef>
#include <memory>
#include <optional>
#include <unordered_map>

#include <curl/curl.h>

#include "platform/engine/FramePoller.h"
#include "platform/engine/HttpClient.h"

namespace engine {

class Engine;

// HTTP on libcurl's multi interface: poll() runs once per frame as a frame poller, never
// blocks, and completes the transfers whose data has all arrived.
class CurlHttpClient : public HttpClient {
 public:
  // Registers poll() with the engine's frame while the client lives.
  explicit CurlHttpClient(Engine& engine, HttpLimits limits = {});
  // Unregistered: the owner calls poll() itself (benchmarks, tools).
  explicit CurlHttpClient(HttpLimits limits = {});
  ~CurlHttpClient() override;
  CurlHttpClient(const CurlHttpClient&) = delete;
  CurlHttpClient& operator=(const CurlHttpClient&) = delete;

  HttpTransferPtr start(HttpRequest request) override;
  // Blocks until a socket of a transfer is ready or libcurl's next timer is due.
  void waitForActivity(int maxMilliseconds) override;
  std::size_t inFlight() const override { return active_.size(); }

  // Moves every transfer on as far as its sockets allow, without waiting.
  void poll();

 private:
  struct Active;
  static int onSocket(CURL* easy, int socket, int what, void* client, void* socketData);
  static int onTimer(CURLM* multi, long timeoutMs, void* client);
  void socketAction(int socket, int events);
  void collectFinished();
  void dropAbandoned();
  void resumePaused();
  void remove(CURL* easy);

  HttpLimits limits_;
  CURLM* multi_ = nullptr;
  int epoll_ = -1;
  std::optional<std::chrono::steady_clock::time_point> timerDue_;
  std::unordered_map<CURL*, std::unique_ptr<Active>> active_;
  FramePollerToken poller_;
};

}  // namespace engine
