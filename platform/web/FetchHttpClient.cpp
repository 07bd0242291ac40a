#include "platform/web/FetchHttpClient.h"

#include <emscripten/emscripten.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <string>

#include "platform/engine/Engine.h"

namespace engine {

namespace {

std::string tooLarge(std::size_t maxBody) {
  return "body larger than " + std::to_string(maxBody) + " bytes: transfer abandoned";
}

}  // namespace

FetchHttpClient::FetchHttpClient(Engine& engine, HttpLimits limits) : limits_(limits) {
  poller_ = engine.addFramePoller([this] { poll(); });
}

FetchHttpClient::~FetchHttpClient() {
  for (auto& active : active_) {
    if (active->fetch) emscripten_fetch_close(active->fetch);
  }
}

HttpTransferPtr FetchHttpClient::start(HttpRequest request) {
  auto transfer = newTransfer(request.url);
  auto active = std::make_unique<Active>();
  active->transfer = transfer;
  active->maxBody = request.maxBody;
  emscripten_fetch_attr_t attributes;
  emscripten_fetch_attr_init(&attributes);
  const char* method = request.noBody ? "HEAD" : request.formBody ? "POST" : "GET";
  std::strncpy(attributes.requestMethod, method, sizeof attributes.requestMethod - 1);
  attributes.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
  attributes.timeoutMSecs = static_cast<unsigned long>(limits_.total.count());
  attributes.onsuccess = onSuccess;
  attributes.onerror = onError;
  attributes.onprogress = onProgress;
  attributes.userData = active.get();
  static const char* const kFormHeaders[] = {"Content-Type", "application/x-www-form-urlencoded",
                                             nullptr};
  if (request.formBody) {
    active->formBody = std::move(*request.formBody);
    attributes.requestData = active->formBody.data();
    attributes.requestDataSize = active->formBody.size();
    attributes.requestHeaders = kFormHeaders;
  }
  active->fetch = emscripten_fetch(&attributes, request.url.c_str());
  if (!active->fetch) {
    finish(*transfer, Error{"the HTTP transfer could not be created"});
    return transfer;
  }
  active_.push_back(std::move(active));
  return transfer;
}

void FetchHttpClient::onSuccess(emscripten_fetch_t* fetch) {
  auto& active = *static_cast<Active*>(fetch->userData);
  if (active.outcome) return;
  const auto size = static_cast<std::size_t>(fetch->numBytes);
  if (size > active.maxBody) {
    active.outcome = Error{tooLarge(active.maxBody)};
    return;
  }
  active.outcome = HttpResponse{static_cast<long>(fetch->status), std::string(fetch->data, size)};
}

// HTTP error statuses are answers too; only a transfer without a status failed to arrive.
void FetchHttpClient::onError(emscripten_fetch_t* fetch) {
  auto& active = *static_cast<Active*>(fetch->userData);
  if (active.outcome) return;
  if (fetch->status != 0) {
    onSuccess(fetch);
    return;
  }
  active.outcome = Error{std::string("HTTP transfer failed: ") + fetch->url};
}

void FetchHttpClient::onProgress(emscripten_fetch_t* fetch) {
  auto& active = *static_cast<Active*>(fetch->userData);
  const auto received = static_cast<std::size_t>(fetch->dataOffset + fetch->numBytes);
  if (!active.outcome && (received > active.maxBody || fetch->totalBytes > active.maxBody))
    active.outcome = Error{tooLarge(active.maxBody)};
}

void FetchHttpClient::waitForActivity(int maxMilliseconds) {
  if (!emscripten_has_asyncify()) return;
  // Short sleeps, so that an answer ends the wait soon after it arrives, as on Linux.
  constexpr int kSlice = 4;
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(maxMilliseconds);
  auto answered = [this] {
    return std::any_of(active_.begin(), active_.end(), [](const std::unique_ptr<Active>& active) {
      return active->outcome.has_value();
    });
  };
  while (!answered() && std::chrono::steady_clock::now() < until)
    emscripten_sleep(kSlice);
}

void FetchHttpClient::poll() {
  std::erase_if(active_, [](const std::unique_ptr<Active>& active) {
    auto transfer = active->transfer.lock();
    if (transfer && !active->outcome) return false;
    if (transfer) finish(*transfer, std::move(*active->outcome));
    emscripten_fetch_close(active->fetch);
    return true;
  });
}

}  // namespace engine
