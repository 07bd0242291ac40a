#include "platform/engine/CurlHttpClient.h"

#include <sys/epoll.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <stdexcept>

#include "platform/engine/Engine.h"

namespace engine {

namespace {

void initialiseCurlOnce() {
  static const bool ready = [] {
    if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK)
      throw std::runtime_error("libcurl could not be initialised");
    return true;
  }();
  (void)ready;
}

}  // namespace

struct CurlHttpClient::Active {
  CURL* easy = nullptr;
  std::weak_ptr<HttpTransfer> transfer;
  std::string body;
  std::size_t maxBody = 0;
  bool tooLarge = false;
  std::size_t takenThisFrame = 0;
  bool paused = false;
  std::string formBody;
  std::array<char, CURL_ERROR_SIZE> error{};

  static std::size_t append(char* data, std::size_t size, std::size_t count, void* self) {
    auto& active = *static_cast<Active*>(self);
    const std::size_t length = size * count;
    if (length > active.maxBody - active.body.size()) {
      active.tooLarge = true;
      return 0;  // abandons the transfer
    }
    if (active.takenThisFrame >= HttpLimits::kBodyPerFrame) {
      active.paused = true;
      return CURL_WRITEFUNC_PAUSE;  // libcurl hands the same bytes again once resumed
    }
    active.takenThisFrame += length;
    if (active.body.empty()) active.body.reserve(active.expectedLength());
    active.body.append(data, length);
    return length;
  }

  // Reserved once, so that the body is never copied as it grows: the declared length (already
  // checked against the limit), else the limit, whose pages cost memory only once written.
  std::size_t expectedLength() const {
    curl_off_t declared = -1;
    curl_easy_getinfo(easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &declared);
    return declared >= 0 ? std::min(static_cast<std::size_t>(declared), maxBody) : maxBody;
  }
};

CurlHttpClient::CurlHttpClient(HttpLimits limits) : limits_(limits) {
  initialiseCurlOnce();
  multi_ = curl_multi_init();
  epoll_ = epoll_create1(EPOLL_CLOEXEC);
  if (!multi_ || epoll_ < 0) throw std::runtime_error("the HTTP client could not be set up");
  curl_multi_setopt(multi_, CURLMOPT_SOCKETFUNCTION, &CurlHttpClient::onSocket);
  curl_multi_setopt(multi_, CURLMOPT_SOCKETDATA, this);
  curl_multi_setopt(multi_, CURLMOPT_TIMERFUNCTION, &CurlHttpClient::onTimer);
  curl_multi_setopt(multi_, CURLMOPT_TIMERDATA, this);
  // Few idle connections kept for reuse: servers with a thread per connection would otherwise
  // keep threads waiting on idle keep-alive connections while new requests queue.
  curl_multi_setopt(multi_, CURLMOPT_MAXCONNECTS, 4L);
  // A burst to one host waits for those same few connections instead of opening one each.
  curl_multi_setopt(multi_, CURLMOPT_MAX_HOST_CONNECTIONS, 4L);
}

CurlHttpClient::CurlHttpClient(Engine& engine, HttpLimits limits) : CurlHttpClient(limits) {
  poller_ = engine.addFramePoller([this] { poll(); });
}

CurlHttpClient::~CurlHttpClient() {
  while (!active_.empty())
    remove(active_.begin()->first);
  curl_multi_cleanup(multi_);
  close(epoll_);
}

HttpTransferPtr CurlHttpClient::start(HttpRequest request) {
  HttpTransferPtr transfer = newTransfer(request.url);
  auto active = std::make_unique<Active>();
  CURL* easy = curl_easy_init();
  if (!easy) {
    finish(*transfer, Error{"the HTTP transfer could not be created"});
    return transfer;
  }
  active->easy = easy;
  active->transfer = transfer;
  active->maxBody = request.maxBody;
  curl_easy_setopt(easy, CURLOPT_URL, request.url.c_str());
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Active::append);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, active.get());
  // A declared length beyond the limit ends the transfer before any of the body is read.
  curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(request.maxBody));
  curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(limits_.connect.count()));
  curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(limits_.total.count()));
  curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, active->error.data());
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
  if (request.noBody) curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
  if (request.formBody) {
    active->formBody = std::move(*request.formBody);
    curl_easy_setopt(easy, CURLOPT_POSTFIELDS, active->formBody.c_str());
    curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE,
                     static_cast<curl_off_t>(active->formBody.size()));
  }
  if (CURLMcode added = curl_multi_add_handle(multi_, easy); added != CURLM_OK) {
    curl_easy_cleanup(easy);
    finish(*transfer, Error{curl_multi_strerror(added)});
    return transfer;
  }
  active_.emplace(easy, std::move(active));
  // Started now rather than at the next poll, so the request is on its way within this frame.
  socketAction(CURL_SOCKET_TIMEOUT, 0);
  return transfer;
}

void CurlHttpClient::poll() {
  if (active_.empty()) return;
  dropAbandoned();
  resumePaused();
  std::array<epoll_event, 64> events;
  // A few rounds: a socket that becomes writable once connected is served in the same frame.
  for (int round = 0; round < 4; ++round) {
    int ready = epoll_wait(epoll_, events.data(), static_cast<int>(events.size()), 0);
    if (ready <= 0) break;
    for (int i = 0; i < ready; ++i) {
      int flags = 0;
      if (events[i].events & EPOLLIN) flags |= CURL_CSELECT_IN;
      if (events[i].events & EPOLLOUT) flags |= CURL_CSELECT_OUT;
      if (events[i].events & (EPOLLERR | EPOLLHUP)) flags |= CURL_CSELECT_ERR;
      socketAction(events[i].data.fd, flags);
    }
  }
  if (timerDue_ && std::chrono::steady_clock::now() >= *timerDue_) {
    timerDue_.reset();
    socketAction(CURL_SOCKET_TIMEOUT, 0);
  }
  collectFinished();
}

void CurlHttpClient::waitForActivity(int maxMilliseconds) {
  int wait = maxMilliseconds;
  if (timerDue_) {
    auto left =
        std::chrono::ceil<std::chrono::milliseconds>(*timerDue_ - std::chrono::steady_clock::now());
    wait = std::clamp(static_cast<int>(left.count()), 0, wait);
  }
  epoll_event event;
  epoll_wait(epoll_, &event, 1, wait);
}

void CurlHttpClient::socketAction(int socket, int events) {
  int running = 0;
  curl_multi_socket_action(multi_, socket, events, &running);
}

void CurlHttpClient::collectFinished() {
  int left = 0;
  while (CURLMsg* message = curl_multi_info_read(multi_, &left)) {
    if (message->msg != CURLMSG_DONE) continue;
    CURL* easy = message->easy_handle;
    CURLcode code = message->data.result;
    auto it = active_.find(easy);
    if (it == active_.end()) continue;
    Active& active = *it->second;
    if (auto transfer = active.transfer.lock()) {
      if (active.tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
        finish(*transfer, Error{"body larger than " + std::to_string(active.maxBody) +
                                " bytes: transfer abandoned"});
      } else if (code != CURLE_OK) {
        std::string text = active.error[0] ? active.error.data() : curl_easy_strerror(code);
        finish(*transfer, Error{text});
      } else {
        long status = 0;
        curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
        finish(*transfer, HttpResponse{status, std::move(active.body)});
      }
    }
    remove(easy);
  }
}

void CurlHttpClient::dropAbandoned() {
  std::vector<CURL*> abandoned;
  for (const auto& [easy, active] : active_) {
    if (active->transfer.expired()) abandoned.push_back(easy);
  }
  for (CURL* easy : abandoned)
    remove(easy);
}

// A new frame: every transfer may take in its share again.
void CurlHttpClient::resumePaused() {
  for (auto& [easy, active] : active_) {
    active->takenThisFrame = 0;
    if (!active->paused) continue;
    active->paused = false;
    curl_easy_pause(easy, CURLPAUSE_CONT);
  }
}

void CurlHttpClient::remove(CURL* easy) {
  curl_multi_remove_handle(multi_, easy);
  curl_easy_cleanup(easy);
  active_.erase(easy);
}

int CurlHttpClient::onSocket(CURL*, curl_socket_t socket, int what, void* client, void*) {
  auto& self = *static_cast<CurlHttpClient*>(client);
  if (what == CURL_POLL_REMOVE) {
    epoll_ctl(self.epoll_, EPOLL_CTL_DEL, socket, nullptr);
    return 0;
  }
  epoll_event event{};
  event.data.fd = socket;
  if (what == CURL_POLL_IN || what == CURL_POLL_INOUT) event.events |= EPOLLIN;
  if (what == CURL_POLL_OUT || what == CURL_POLL_INOUT) event.events |= EPOLLOUT;
  if (epoll_ctl(self.epoll_, EPOLL_CTL_MOD, socket, &event) != 0)
    epoll_ctl(self.epoll_, EPOLL_CTL_ADD, socket, &event);
  return 0;
}

int CurlHttpClient::onTimer(CURLM*, long timeoutMs, void* client) {
  auto& self = *static_cast<CurlHttpClient*>(client);
  if (timeoutMs < 0) {
    self.timerDue_.reset();
  } else {
    self.timerDue_ = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  }
  return 0;
}

}  // namespace engine
