#pragma once

#include <emscripten/fetch.h>

#include <chrono>
#include <memory>
#include <optional>
#include <vector>

#include "platform/engine/FramePoller.h"
#include "platform/engine/HttpClient.h"

namespace engine {

class Engine;

// HTTP in the browser build, on emscripten_fetch: the browser carries each transfer and its
// answer arrives between frames; the frame's poll() hands it to its transfer, so a routine
// resumes in a frame as with the Linux client. The body limit and the total time-out are the
// same, and the total time-out is counted by the frame's poll; the browser keeps its own
// connection time-out.
class FetchHttpClient : public HttpClient {
 public:
  // Registers poll() with the engine's frame while the client lives.
  explicit FetchHttpClient(Engine& engine, HttpLimits limits = {});
  ~FetchHttpClient() override;
  FetchHttpClient(const FetchHttpClient&) = delete;
  FetchHttpClient& operator=(const FetchHttpClient&) = delete;

  HttpTransferPtr start(HttpRequest request) override;
  // The answers come from the event loop, while the program is not running: a program built
  // to unwind (ASYNCIFY) hands it the wait; another cannot wait and returns at once.
  void waitForActivity(int maxMilliseconds) override;
  std::size_t inFlight() const override { return active_.size(); }
  // Completes the transfers whose answer has arrived and drops those no routine holds.
  void poll();

 private:
  struct Active {
    std::weak_ptr<HttpTransfer> transfer;
    std::size_t maxBody = 0;
    std::chrono::steady_clock::time_point due;
    // The request itself failed (as opposed to an HTTP error status).
    bool failed = false;
    std::string formBody;
    emscripten_fetch_t* fetch = nullptr;
    std::optional<Result<HttpResponse>> outcome;
  };

  static void onSuccess(emscripten_fetch_t* fetch);
  static void onError(emscripten_fetch_t* fetch);
  static void onProgress(emscripten_fetch_t* fetch);

  HttpLimits limits_;
  std::vector<std::unique_ptr<Active>> active_;
  FramePollerToken poller_;
};

}  // namespace engine
