#include "platform/web/FetchHttpClient.h"

#include <emscripten/em_js.h>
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

// The JavaScript stays as written.
// clang-format off
// emscripten_fetch_close forgets the request but lets it run on, and its handlers would later
// write into the freed fetch: the request is silenced and aborted first, which also closes its
// connection.
EM_JS(void, saude_abort_fetch, (unsigned id), {
  const xhr = Fetch.xhrs[id - 1];
  if (!xhr) return;
  xhr.onload = xhr.onerror = xhr.ontimeout = xhr.onprogress = xhr.onreadystatechange = null;
  xhr.abort();
});

// Fetch's error handler hears HTTP error statuses and failed transfers alike, and a transfer that
// failed after its headers keeps their status; the request's own error event tells them apart.
EM_JS(void, saude_watch_fetch, (unsigned id, bool* failed), {
  const xhr = Fetch.xhrs[id - 1];
  const onerror = xhr.onerror;
  xhr.onerror = (e) => {
    HEAPU8[failed] = 1;
    onerror(e);
  };
});

// clang-format on

void closeFetch(emscripten_fetch_t* fetch) {
  saude_abort_fetch(fetch->id);
  emscripten_fetch_close(fetch);
}

}  // namespace

FetchHttpClient::FetchHttpClient(Engine& engine, HttpLimits limits) : limits_(limits) {
  poller_ = engine.addFramePoller([this] { poll(); });
}

FetchHttpClient::~FetchHttpClient() {
  for (auto& active : active_) {
    if (active->fetch) closeFetch(active->fetch);
  }
}

HttpTransferPtr FetchHttpClient::start(HttpRequest request) {
  auto transfer = newTransfer(request.url);
  auto active = std::make_unique<Active>();
  active->transfer = transfer;
  active->maxBody = request.maxBody;
  active->due = std::chrono::steady_clock::now() + limits_.total;
  emscripten_fetch_attr_t attributes;
  emscripten_fetch_attr_init(&attributes);
  const char* method = request.noBody ? "HEAD" : request.formBody ? "POST" : "GET";
  std::strncpy(attributes.requestMethod, method, sizeof attributes.requestMethod - 1);
  // Straight to the network: without REPLACE, emscripten first looks for the answer in an
  // IndexedDB cache of its own wherever the page has IndexedDB, so that the request starts
  // later, not in this call, and a stale answer could come from there.
  attributes.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY | EMSCRIPTEN_FETCH_REPLACE;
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
  saude_watch_fetch(active->fetch->id, &active->failed);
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
  if (!active.failed && fetch->status != 0) {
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

// The total time-out is kept here, not by the browser's request: an XMLHttpRequest's own time-out
// is of the whole transfer in a browser but of an idle socket in some others.
void FetchHttpClient::poll() {
  const auto now = std::chrono::steady_clock::now();
  std::erase_if(active_, [&](const std::unique_ptr<Active>& active) {
    if (!active->outcome && now >= active->due)
      active->outcome = Error{"HTTP transfer timed out after " +
                              std::to_string(limits_.total.count()) + " ms: " + active->fetch->url};
    auto transfer = active->transfer.lock();
    if (transfer && !active->outcome) return false;
    if (transfer) finish(*transfer, std::move(*active->outcome));
    closeFetch(active->fetch);
    return true;
  });
}

}  // namespace engine
