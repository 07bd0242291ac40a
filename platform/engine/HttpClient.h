#pragma once

#include <chrono>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/engine/AudioClip.h"
#include "platform/engine/Result.h"
#include "platform/engine/Routine.h"

namespace engine {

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

// What a transfer asks for; HttpClient::get, head and postForm fill it in.
struct HttpRequest {
  std::string url;
  // An application/x-www-form-urlencoded body to POST, else a GET (or a HEAD).
  std::optional<std::string> formBody;
  std::size_t maxBody = HttpLimits::kJsonBody;
  // The status and headers only: no body is fetched.
  bool noBody = false;
};

// HTTP transfers driven by the engine's frame: an implementation moves them on once per frame,
// never blocks the frame, and completes the transfers whose data has all arrived. Each
// transfer ends at its time-outs (HttpLimits); none is retried.
//
//   auto transfer = http.get(url);
//   co_await engine::untilDone(transfer);
//   if (!transfer->result()) log.error(transfer->result().error().message);
class HttpClient {
 public:
  using FormFields = std::vector<std::pair<std::string, std::string>>;

  virtual ~HttpClient() = default;

  // A body longer than maxBody abandons the transfer with an Error.
  HttpTransferPtr get(std::string url, std::size_t maxBody = HttpLimits::kJsonBody);
  // The status and headers only: no body is fetched.
  HttpTransferPtr head(std::string url);
  // An application/x-www-form-urlencoded POST of the fields, in order.
  HttpTransferPtr postForm(std::string url, const FormFields& fields);

  // Starts the transfer within this frame.
  virtual HttpTransferPtr start(HttpRequest request) = 0;
  // Blocks until a transfer has something to do, at most maxMilliseconds. For drivers that wait
  // on the network between frames, never for the frame.
  virtual void waitForActivity(int maxMilliseconds) = 0;
  // Transfers started and neither finished nor abandoned.
  virtual std::size_t inFlight() const = 0;

  // The text percent-encoded as UTF-8 bytes: only unreserved characters stay as they are, so
  // the result is always one path segment.
  static std::string escape(std::string_view text);
  // The standard reason phrase of an HTTP status ("Not Found" for 404), empty when unknown.
  static std::string_view reasonPhrase(long status);

 protected:
  // For implementations: a transfer not done yet, and its end.
  static HttpTransferPtr newTransfer(std::string url);
  static void finish(HttpTransfer& transfer, Result<HttpResponse> result);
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
