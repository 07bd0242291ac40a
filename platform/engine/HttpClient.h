#pragma once

#include <chrono>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include <curl/curl.h>

#include "platform/engine/AudioClip.h"
#include "platform/engine/FramePoller.h"
#include "platform/engine/Result.h"
#include "platform/engine/Routine.h"

namespace engine {

class Engine;

// Bounds on every transfer, so that a server that never answers, trickles bytes or sends without
// end costs neither memory nor sockets for long. Every request's limits are set here.
struct HttpLimits {
  // Largest body kept: a record or a topic list, and a spoken clip (8 MiB is minutes of speech;
  // the clips are under 100 KB, and three clips at once may each hold this much).
  static constexpr std::size_t kJsonBody = std::size_t{1} << 20;
  static constexpr std::size_t kAudioBody = std::size_t{8} << 20;
  // Most of one body taken in per frame: a server on a fast link cannot make a frame long, and
  // the rest waits in the socket.
  static constexpr std::size_t kBodyPerFrame = std::size_t{1} << 20;
  // Defaults of a client; a test may shorten them.
  std::chrono::milliseconds connect{10'000};
  std::chrono::milliseconds total{30'000};
};

// What a finished transfer received. HTTP error statuses arrive here too: only transport
// failures (no connection, broken connection, bad URL, a time-out, a body beyond its limit)
// end a transfer with an Error.
struct HttpResponse {
  long status = 0;
  std::string body;
};

// One request in flight. The routine that started it holds the only strong reference: when the
// routine is dropped (its component destroyed), the client abandons the transfer on its next
// poll and its result is never delivered.
class HttpTransfer {
 public:
  bool done() const { return result_.has_value(); }
  // Only once done(): the response, or the transport failure's error text.
  const Result<HttpResponse>& result() const { return *result_; }
  const std::string& url() const { return url_; }

 private:
  friend class HttpClient;
  explicit HttpTransfer(std::string url) : url_(std::move(url)) {}
  std::string url_;
  std::optional<Result<HttpResponse>> result_;
};

using HttpTransferPtr = std::shared_ptr<HttpTransfer>;

// HTTP on libcurl's multi interface, driven by the engine's frame: poll() runs once per frame
// as a frame poller, never blocks, and completes the transfers whose data has all arrived.
// Each transfer ends at its time-outs (HttpLimits); none is retried.
//
//   auto transfer = http.get(url);
//   co_await engine::untilDone(transfer);
//   if (!transfer->result()) log.error(transfer->result().error().message);
class HttpClient {
 public:
  using FormFields = std::vector<std::pair<std::string, std::string>>;

  // Registers poll() with the engine's frame while the client lives.
  explicit HttpClient(Engine& engine, HttpLimits limits = {});
  // Unregistered: the owner calls poll() itself (benchmarks, tools).
  explicit HttpClient(HttpLimits limits = {});
  ~HttpClient();
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  // A body longer than maxBody abandons the transfer with an Error.
  HttpTransferPtr get(std::string url, std::size_t maxBody = HttpLimits::kJsonBody);
  // The status and headers only: no body is fetched.
  HttpTransferPtr head(std::string url);
  // An application/x-www-form-urlencoded POST of the fields, in order.
  HttpTransferPtr postForm(std::string url, const FormFields& fields);

  // Moves every transfer on as far as its sockets allow, without waiting.
  void poll();
  // Blocks until a socket of a transfer is ready or libcurl's next timer is due, at most
  // maxMilliseconds. For drivers that wait on the network between frames, never for the frame.
  void waitForActivity(int maxMilliseconds);
  // Transfers started and neither finished nor abandoned.
  std::size_t inFlight() const { return active_.size(); }

  // The text percent-encoded as UTF-8 bytes: only unreserved characters stay as they are, so
  // the result is always one path segment.
  static std::string escape(std::string_view text);
  // The standard reason phrase of an HTTP status ("Not Found" for 404), empty when unknown.
  static std::string_view reasonPhrase(long status);

 private:
  struct Active;
  static int onSocket(CURL* easy, int socket, int what, void* client, void* socketData);
  static int onTimer(CURLM* multi, long timeoutMs, void* client);
  HttpTransferPtr start(std::string url, std::optional<std::string> formBody, std::size_t maxBody,
                        bool noBody = false);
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

// co_await untilDone(transfer): resume in the first frame after the transfer has finished.
inline Until untilDone(const HttpTransferPtr& transfer) {
  return Until{[raw = transfer.get()] { return raw->done(); }};
}

// The body of a finished transfer whose status is 2xx; a transport failure or any other status
// ("HTTP 404 Not Found") is an Error.
Result<std::string_view> successBody(const HttpTransfer& transfer);

// A finished transfer's body decoded as WAV: fails as successBody does, on a body that is not
// RIFF/WAVE and on a WAV stream that does not decode.
Result<AudioClipPtr> decodeWavResponse(const HttpTransfer& transfer, std::string name);

}  // namespace engine
