#include "GatedServer.h"

#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <openssl/err.h>
#include <poll.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <set>
#include <stdexcept>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// A head this long goes on to the library as it is, which answers it with its own error.
constexpr std::size_t kMostHead = 16 * 1024;
// Open files kept free of waiting connections: those being answered, the clips read, the log.
constexpr rlim_t kFilesForTheRest = 256;

bool headComplete(const std::string& bytes) {
  return bytes.find("\r\n\r\n") != std::string::npos || bytes.find("\n\n") != std::string::npos;
}

// A TLS connection says it closes when it can without waiting; the socket is non-blocking.
void closeSocket(int socket, SSL* tls = nullptr) {
  if (tls != nullptr) {
    ERR_clear_error();
    SSL_shutdown(tls);
    SSL_free(tls);
  }
  ::shutdown(socket, SHUT_RDWR);
  ::close(socket);
}

// Where a head ends, past its blank line; npos while it has not come in whole.
std::size_t headEnd(const std::string& bytes) {
  const std::size_t crlf = bytes.find("\r\n\r\n");
  const std::size_t lf = bytes.find("\n\n");
  if (crlf == std::string::npos && lf == std::string::npos) return std::string::npos;
  return crlf < lf ? crlf + 4 : lf + 2;
}

std::vector<std::string> headLines(const std::string& head) {
  std::vector<std::string> lines;
  std::size_t at = 0;
  while (at < head.size()) {
    std::size_t end = head.find('\n', at);
    if (end == std::string::npos) end = head.size();
    std::string line = head.substr(at, end - at);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) break;
    lines.push_back(std::move(line));
    at = end + 1;
  }
  return lines;
}

std::string lowered(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

// The value of a header line named `name` (lower case), or nothing.
std::optional<std::string> headerValue(const std::string& line, const std::string& name) {
  const std::size_t colon = line.find(':');
  if (colon == std::string::npos || lowered(line.substr(0, colon)) != name) return std::nullopt;
  const std::size_t value = line.find_first_not_of(" \t", colon + 1);
  return value == std::string::npos ? "" : line.substr(value);
}

bool sendAll(int socket, const char* bytes, std::size_t size) {
  while (size > 0) {
    const ssize_t n = ::send(socket, bytes, size, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

int connectTo(const std::string& host, int port) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_NUMERICSERV;
  addrinfo* found = nullptr;
  if (getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found) != 0) return -1;
  int socket = -1;
  for (addrinfo* at = found; at != nullptr && socket < 0; at = at->ai_next) {
    socket = ::socket(at->ai_family, at->ai_socktype | SOCK_CLOEXEC, at->ai_protocol);
    if (socket >= 0 && ::connect(socket, at->ai_addr, at->ai_addrlen) != 0) {
      ::close(socket);
      socket = -1;
    }
  }
  freeaddrinfo(found);
  return socket;
}

std::size_t mostWaitingAllowed(std::size_t wanted) {
  rlimit files{};
  if (getrlimit(RLIMIT_NOFILE, &files) != 0 || files.rlim_cur == RLIM_INFINITY) return wanted;
  const rlim_t room = files.rlim_cur > 2 * kFilesForTheRest ? files.rlim_cur - kFilesForTheRest
                                                            : files.rlim_cur / 2;
  return std::min<std::size_t>(wanted, std::max<rlim_t>(room, 1));
}

// The library's accept loop hands every connection straight to the gate, which never blocks.
class HandOver : public httplib::TaskQueue {
 public:
  void enqueue(std::function<void()> task) override { task(); }
  void shutdown() override {}
};

// A thread for every connection being answered, up to a bound; past it, answers wait their
// turn. Only connections whose head is in get here, so a thread is busy for an answer's time.
class ElasticPool {
 public:
  static constexpr int kMostThreads = 512;

  void enqueue(std::function<void()> task) {
    std::lock_guard lock(mutex_);
    if (running_ == kMostThreads) {
      waiting_.push_back(std::move(task));
      return;
    }
    ++running_;
    std::thread([this, task = std::move(task)]() mutable { work(std::move(task)); }).detach();
  }

  // Waits until every task has run.
  void drain() {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return running_ == 0; });
  }

 private:
  void work(std::function<void()> task) {
    for (;;) {
      task();
      std::lock_guard lock(mutex_);
      if (waiting_.empty()) {
        // The last touch of this object: drain() may return once the lock is released.
        if (--running_ == 0) idle_.notify_all();
        return;
      }
      task = std::move(waiting_.front());
      waiting_.pop_front();
    }
  }

  std::mutex mutex_;
  std::condition_variable idle_;
  std::deque<std::function<void()>> waiting_;
  int running_ = 0;
};

std::pair<std::string, int> address(const sockaddr_storage& address, socklen_t length) {
  char host[NI_MAXHOST] = "";
  char service[NI_MAXSERV] = "";
  if (getnameinfo(reinterpret_cast<const sockaddr*>(&address), length, host, sizeof host, service,
                  sizeof service, NI_NUMERICHOST | NI_NUMERICSERV) != 0)
    return {"", 0};
  return {host, std::atoi(service)};
}

}  // namespace

// A connection's bytes as the library reads them: first what the gate read, then the socket
// (through TLS when the connection has it), all of it within the answer time; but an answer
// that keeps going out may take longer, each write given the answer time from the last one that
// went on (a page's large file to a phone on a slow network).
class GatedServer::Stream : public httplib::Stream {
 public:
  Stream(int socket, SSL* tls, std::string bytes, std::chrono::seconds answerTime)
      : socket_(socket),
        tls_(tls),
        bytes_(std::move(bytes)),
        answerTime_(answerTime),
        deadline_(Clock::now() + answerTime) {}

  bool is_readable() const override { return buffered() || wait(POLLIN); }
  bool is_writable() const override { return wait(POLLOUT); }

  ssize_t read(char* ptr, size_t size) override {
    if (position_ == bytes_.size()) {
      const ssize_t got = fill();
      if (got <= 0) return got;
    }
    const std::size_t n = std::min(size, bytes_.size() - position_);
    std::memcpy(ptr, bytes_.data() + position_, n);
    position_ += n;
    return static_cast<ssize_t>(n);
  }

  // All of it or nothing: the library does not write the rest of a short write of its headers.
  ssize_t write(const char* ptr, size_t size) override {
    std::size_t sent = 0;
    while (sent < size) {
      const ssize_t n = tls_ != nullptr ? writeTls(ptr + sent, size - sent)
                                        : ::send(socket_, ptr + sent, size - sent, MSG_NOSIGNAL);
      if (n > 0) {
        sent += static_cast<std::size_t>(n);
        deadline_ = std::max(deadline_, Clock::now() + answerTime_);
        continue;
      }
      if (n < 0 && errno != EAGAIN && errno != EINTR) return -1;
      if (!wait(POLLOUT)) return -1;
    }
    return static_cast<ssize_t>(size);
  }

  void get_remote_ip_and_port(std::string& ip, int& port) const override {
    sockaddr_storage peer{};
    socklen_t length = sizeof peer;
    if (getpeername(socket_, reinterpret_cast<sockaddr*>(&peer), &length) != 0) return;
    std::tie(ip, port) = address(peer, length);
  }
  void get_local_ip_and_port(std::string& ip, int& port) const override {
    sockaddr_storage local{};
    socklen_t length = sizeof local;
    if (getsockname(socket_, reinterpret_cast<sockaddr*>(&local), &length) != 0) return;
    std::tie(ip, port) = address(local, length);
  }
  socket_t socket() const override { return socket_; }

  // What was read past the request: the beginning of the next one.
  std::string rest() const { return bytes_.substr(position_); }
  // Whether bytes can be read without waiting for the socket.
  bool buffered() const {
    return position_ < bytes_.size() || (tls_ != nullptr && SSL_pending(tls_) > 0);
  }
  // From now on, the time left is this.
  void allow(std::chrono::seconds time) { deadline_ = Clock::now() + time; }

 private:
  bool wait(short events) const {
    for (;;) {
      const auto left =
          std::chrono::ceil<std::chrono::milliseconds>(deadline_ - Clock::now()).count();
      if (left <= 0) return false;
      pollfd one{socket_, events, 0};
      const int ready = ::poll(&one, 1, static_cast<int>(left));
      if (ready > 0) return true;
      if (ready == 0 || errno != EINTR) return false;
    }
  }

  // What SSL_write wrote; -1 with errno EAGAIN when it is to be tried again.
  ssize_t writeTls(const char* ptr, std::size_t size) {
    ERR_clear_error();
    const int n = SSL_write(tls_, ptr, static_cast<int>(std::min<std::size_t>(size, 1 << 20)));
    if (n > 0) return n;
    const int error = SSL_get_error(tls_, n);
    errno = error == SSL_ERROR_WANT_WRITE || error == SSL_ERROR_WANT_READ ? EAGAIN : EPIPE;
    return -1;
  }

  ssize_t receive(char* chunk, std::size_t size, short& waitFor) {
    if (tls_ == nullptr) {
      waitFor = POLLIN;
      const ssize_t n = ::recv(socket_, chunk, size, 0);
      if (n < 0 && (errno == EAGAIN || errno == EINTR)) errno = EAGAIN;
      return n;
    }
    ERR_clear_error();
    const int n = SSL_read(tls_, chunk, static_cast<int>(size));
    if (n > 0) return n;
    const int error = SSL_get_error(tls_, n);
    if (error == SSL_ERROR_ZERO_RETURN) return 0;
    if (error != SSL_ERROR_WANT_READ && error != SSL_ERROR_WANT_WRITE) {
      errno = EPIPE;
      return -1;
    }
    waitFor = error == SSL_ERROR_WANT_WRITE ? POLLOUT : POLLIN;
    errno = EAGAIN;
    return -1;
  }

  ssize_t fill() {
    char chunk[16384];
    for (;;) {
      short waitFor = POLLIN;
      const ssize_t n = receive(chunk, sizeof chunk, waitFor);
      if (n < 0 && errno == EAGAIN) {
        if (!wait(waitFor)) return -1;
        continue;
      }
      if (n > 0) {
        bytes_.assign(chunk, static_cast<std::size_t>(n));
        position_ = 0;
      }
      return n;
    }
  }

  int socket_;
  SSL* tls_;
  std::string bytes_;
  std::size_t position_ = 0;
  const std::chrono::seconds answerTime_;
  Clock::time_point deadline_;
};

// The one thread that watches the connections waiting for their heads.
class GatedServer::Gate {
 public:
  using Answer = std::function<void(int socket, std::string bytes, SSL* tls)>;

  Gate(const Limits& limits, Answer answer)
      : headerTime_(limits.headerTime),
        mostWaiting_(mostWaitingAllowed(limits.mostWaiting)),
        answer_(std::move(answer)),
        epoll_(epoll_create1(EPOLL_CLOEXEC)),
        wake_(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {
    if (epoll_ < 0 || wake_ < 0) throw std::runtime_error("cannot watch connections: epoll");
    epoll_event event{};
    event.events = EPOLLIN;
    event.data.fd = wake_;
    epoll_ctl(epoll_, EPOLL_CTL_ADD, wake_, &event);
    thread_ = std::thread([this] { run(); });
  }

  ~Gate() {
    {
      std::lock_guard lock(mutex_);
      closing_ = true;
      quitting_ = true;
    }
    wake();
    thread_.join();
    pool_.drain();
    ::close(epoll_);
    ::close(wake_);
  }

  std::size_t mostWaiting() const { return mostWaiting_; }
  // New connections speak TLS in this context from now on.
  void useTls(SSL_CTX* context) { tls_ = context; }

  // Keeps the socket until its head is in; `bytes` were read of it already (through `tls`, the
  // connection's TLS once it has one).
  void admit(int socket, std::string bytes, SSL* tls) {
    {
      std::lock_guard lock(mutex_);
      if (!closing_) {
        arrivals_.push_back({socket, std::move(bytes), tls});
        socket = -1;
      }
    }
    if (socket >= 0) {
      closeSocket(socket, tls);
      return;
    }
    wake();
  }

  void closeAll() {
    std::unique_lock lock(mutex_);
    closing_ = true;
    lock.unlock();
    pool_.drain();
    lock.lock();
    closeAllAsked_ = true;
    lock.unlock();
    wake();
    lock.lock();
    closedAll_.wait(lock, [this] { return !closeAllAsked_; });
    closing_ = false;
  }

 private:
  struct Waiting {
    Clock::time_point deadline;
    std::string bytes;
    SSL* tls = nullptr;
  };
  struct Arrival {
    int socket;
    std::string bytes;
    SSL* tls;
  };

  void wake() {
    const std::uint64_t one = 1;
    (void)!::write(wake_, &one, sizeof one);
  }

  void run() {
    std::vector<epoll_event> events(256);
    for (;;) {
      const int count =
          epoll_wait(epoll_, events.data(), static_cast<int>(events.size()), untilFirstDeadline());
      for (int i = 0; i < count; ++i) {
        if (events[i].data.fd != wake_) {
          readFrom(events[i].data.fd);
          continue;
        }
        std::uint64_t ignored = 0;
        (void)!::read(wake_, &ignored, sizeof ignored);
        if (!takeArrivals()) return;
      }
      expire();
    }
  }

  int untilFirstDeadline() const {
    if (byDeadline_.empty()) return -1;
    const auto left =
        std::chrono::ceil<std::chrono::milliseconds>(byDeadline_.begin()->first - Clock::now());
    return static_cast<int>(std::clamp<long long>(left.count(), 0, 60'000));
  }

  // False once the gate is to end.
  bool takeArrivals() {
    std::vector<Arrival> arrivals;
    bool closeAll = false;
    bool quit = false;
    {
      std::lock_guard lock(mutex_);
      arrivals.swap(arrivals_);
      closeAll = closeAllAsked_;
      quit = quitting_;
    }
    for (auto& arrival : arrivals)
      take(arrival.socket, std::move(arrival.bytes), arrival.tls);
    if (closeAll || quit) {
      while (!waiting_.empty())
        drop(waiting_.begin()->first);
      std::lock_guard lock(mutex_);
      closeAllAsked_ = false;
      closedAll_.notify_all();
    }
    return !quit;
  }

  void take(int socket, std::string bytes, SSL* tls) {
    fcntl(socket, F_SETFL, fcntl(socket, F_GETFL) | O_NONBLOCK);
    // An answer's head and body are separate writes: without this the client's delayed
    // acknowledgement holds the body back.
    const int yes = 1;
    setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
    if (headComplete(bytes)) {
      handOn(socket, std::move(bytes), tls);
      return;
    }
    if (tls == nullptr && tls_ != nullptr) {
      tls = SSL_new(tls_);
      if (tls == nullptr || SSL_set_fd(tls, socket) != 1) {
        closeSocket(socket, tls);
        return;
      }
      SSL_set_accept_state(tls);
    }
    // The slowest gives way: the one that has waited longest for its head.
    if (waiting_.size() >= mostWaiting_) drop(byDeadline_.begin()->second);
    const auto deadline = Clock::now() + headerTime_;
    waiting_.emplace(socket, Waiting{deadline, std::move(bytes), tls});
    byDeadline_.emplace(deadline, socket);
    epoll_event event{};
    event.events = EPOLLIN;
    event.data.fd = socket;
    if (epoll_ctl(epoll_, EPOLL_CTL_ADD, socket, &event) != 0) {
      drop(socket);
      return;
    }
    // TLS may hold bytes of the next request already read off the socket, which epoll cannot
    // tell of.
    if (tls != nullptr) readFrom(socket);
  }

  void readFrom(int socket) {
    auto found = waiting_.find(socket);
    if (found == waiting_.end()) return;
    if (found->second.tls != nullptr) {
      readTls(socket, found->second);
      return;
    }
    char chunk[4096];
    for (;;) {
      const ssize_t n = ::recv(socket, chunk, sizeof chunk, 0);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0 && errno == EAGAIN) return;
      if (n <= 0) {
        drop(socket);
        return;
      }
      if (append(socket, found->second, chunk, static_cast<std::size_t>(n))) return;
    }
  }

  // True once the connection has gone on with its head.
  bool append(int socket, Waiting& waiting, const char* chunk, std::size_t size) {
    waiting.bytes.append(chunk, size);
    if (!headComplete(waiting.bytes) && waiting.bytes.size() < kMostHead) return false;
    std::string head = std::move(waiting.bytes);
    SSL* tls = waiting.tls;
    forget(socket);
    handOn(socket, std::move(head), tls);
    return true;
  }

  // The handshake first, then what it decrypts, as far as the bytes that came allow.
  void readTls(int socket, Waiting& waiting) {
    ERR_clear_error();
    if (!SSL_is_init_finished(waiting.tls)) {
      const int done = SSL_do_handshake(waiting.tls);
      if (done != 1) return waitFor(socket, SSL_get_error(waiting.tls, done));
    }
    char chunk[4096];
    for (;;) {
      ERR_clear_error();
      const int n = SSL_read(waiting.tls, chunk, sizeof chunk);
      if (n <= 0) return waitFor(socket, SSL_get_error(waiting.tls, n));
      if (append(socket, waiting, chunk, static_cast<std::size_t>(n))) return;
    }
  }

  void waitFor(int socket, int error) {
    if (error != SSL_ERROR_WANT_READ && error != SSL_ERROR_WANT_WRITE) {
      drop(socket);
      return;
    }
    epoll_event event{};
    event.events = error == SSL_ERROR_WANT_READ ? EPOLLIN : EPOLLOUT;
    event.data.fd = socket;
    if (epoll_ctl(epoll_, EPOLL_CTL_MOD, socket, &event) != 0) drop(socket);
  }

  void expire() {
    const auto now = Clock::now();
    while (!byDeadline_.empty() && byDeadline_.begin()->first <= now)
      drop(byDeadline_.begin()->second);
  }

  void handOn(int socket, std::string bytes, SSL* tls) {
    std::lock_guard lock(mutex_);
    if (closing_) {
      closeSocket(socket, tls);
      return;
    }
    pool_.enqueue([this, socket, tls, bytes = std::move(bytes)]() mutable {
      answer_(socket, std::move(bytes), tls);
    });
  }

  void forget(int socket) {
    auto found = waiting_.find(socket);
    epoll_ctl(epoll_, EPOLL_CTL_DEL, socket, nullptr);
    byDeadline_.erase({found->second.deadline, socket});
    waiting_.erase(found);
  }

  void drop(int socket) {
    SSL* tls = waiting_.find(socket)->second.tls;
    forget(socket);
    closeSocket(socket, tls);
  }

  const std::chrono::seconds headerTime_;
  const std::size_t mostWaiting_;
  const Answer answer_;
  const int epoll_;
  const int wake_;

  std::mutex mutex_;
  std::condition_variable closedAll_;
  std::vector<Arrival> arrivals_;
  bool closing_ = false;
  bool closeAllAsked_ = false;
  bool quitting_ = false;

  std::atomic<SSL_CTX*> tls_ = nullptr;

  // The gate's thread alone touches these.
  std::unordered_map<int, Waiting> waiting_;
  std::set<std::pair<Clock::time_point, int>> byDeadline_;

  ElasticPool pool_;
  std::thread thread_;
};

GatedServer::GatedServer(Limits limits)
    : limits_(limits),
      closing_(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)),
      gate_(std::make_unique<Gate>(limits, [this](int socket, std::string bytes, SSL* tls) {
        answer(socket, std::move(bytes), tls);
      })) {
  if (closing_ < 0) throw std::runtime_error("cannot watch connections: eventfd");
  new_task_queue = [] { return new HandOver; };
}

GatedServer::~GatedServer() {
  gate_.reset();
  ::close(closing_);
}

void GatedServer::useTls(const std::filesystem::path& certificate,
                         const std::filesystem::path& key) {
  std::unique_ptr<SSL_CTX, FreeContext> context(SSL_CTX_new(TLS_server_method()));
  if (!context) throw std::runtime_error("cannot set up TLS");
  SSL_CTX_set_min_proto_version(context.get(), TLS1_2_VERSION);
  // SSL_write may be called again with a buffer that moved; a short write is fine.
  SSL_CTX_set_mode(context.get(),
                   SSL_MODE_ACCEPT_MOVING_WRITE_BUFFER | SSL_MODE_ENABLE_PARTIAL_WRITE);
  ERR_clear_error();
  if (SSL_CTX_use_certificate_chain_file(context.get(), certificate.c_str()) != 1)
    throw std::runtime_error("cannot use the certificate " + certificate.string());
  // The library also refuses a key that is not the certificate's.
  if (SSL_CTX_use_PrivateKey_file(context.get(), key.c_str(), SSL_FILETYPE_PEM) != 1 ||
      SSL_CTX_check_private_key(context.get()) != 1)
    throw std::runtime_error("cannot use the private key " + key.string() +
                             " with the certificate " + certificate.string());
  tls_ = std::move(context);
  gate_->useTls(tls_.get());
}

void GatedServer::tunnelAt(std::string path, Upstream upstream, TunnelLog log) {
  tunnels_.push_back({std::move(path), std::move(upstream), std::move(log)});
}

void GatedServer::closeConnections() {
  const std::uint64_t one = 1;
  (void)!::write(closing_, &one, sizeof one);
  gate_->closeAll();
  std::uint64_t ignored = 0;
  (void)!::read(closing_, &ignored, sizeof ignored);
}

std::size_t GatedServer::mostWaiting() const {
  return gate_->mostWaiting();
}

bool GatedServer::process_and_close_socket(socket_t sock) {
  gate_->admit(sock, {}, nullptr);
  return true;
}

void GatedServer::answer(int socket, std::string bytes, SSL* tls) {
  if (const Tunnel* tunnel = tunnels_.empty() ? nullptr : tunnelFor(bytes)) {
    Stream stream(socket, tls, {}, limits_.answerTime);
    carry(stream, *tunnel, bytes);
    closeSocket(socket, tls);
    return;
  }
  Stream stream(socket, tls, std::move(bytes), limits_.answerTime);
  bool closed = false;
  if (process_request(stream, false, closed, nullptr) && !closed) {
    gate_->admit(socket, stream.rest(), tls);
    return;
  }
  closeSocket(socket, tls);
}

// The tunnel of a WebSocket opening request ("GET PATH[?QUERY]" asking for an upgrade to
// websocket), if its path has one.
const GatedServer::Tunnel* GatedServer::tunnelFor(const std::string& bytes) const {
  const std::size_t end = headEnd(bytes);
  if (end == std::string::npos) return nullptr;
  const auto lines = headLines(bytes.substr(0, end));
  if (lines.empty() || lines[0].compare(0, 4, "GET ") != 0) return nullptr;
  const std::string target = lines[0].substr(4, lines[0].find(' ', 4) - 4);
  const std::string path = target.substr(0, target.find('?'));
  const bool upgrade = std::any_of(lines.begin() + 1, lines.end(), [](const std::string& line) {
    const auto value = headerValue(line, "upgrade");
    return value && lowered(*value) == "websocket";
  });
  if (!upgrade) return nullptr;
  for (const Tunnel& tunnel : tunnels_)
    if (tunnel.path == path) return &tunnel;
  return nullptr;
}

// The request goes on with the upstream's path and Host; then bytes go both ways, each read
// and write given the answer time, until a side closes or the server closes its connections.
void GatedServer::carry(Stream& client, const Tunnel& tunnel, const std::string& bytes) {
  const std::size_t end = headEnd(bytes);
  auto lines = headLines(bytes.substr(0, end));
  const std::string requestTarget = lines[0].substr(4, lines[0].find(' ', 4) - 4);
  std::string ip;
  int port = 0;
  client.get_remote_ip_and_port(ip, port);
  const std::size_t query = requestTarget.find('?');
  std::string head = "GET " + tunnel.upstream.path +
                     (query == std::string::npos ? "" : requestTarget.substr(query)) +
                     " HTTP/1.1\r\n";
  for (std::size_t i = 1; i < lines.size(); ++i) {
    if (headerValue(lines[i], "host")) {
      head += "Host: " + tunnel.upstream.host + ":" + std::to_string(tunnel.upstream.port) + "\r\n";
    } else {
      head += lines[i] + "\r\n";
    }
  }
  head += "\r\n" + bytes.substr(end);
  const int upstream = connectTo(tunnel.upstream.host, tunnel.upstream.port);
  if (upstream < 0 || !sendAll(upstream, head.data(), head.size())) {
    if (upstream >= 0) ::close(upstream);
    static const std::string kUnreachable =
        "HTTP/1.1 502 Bad Gateway\r\nContent-Length: 0\r\nConnection: close\r\n"
        "Cross-Origin-Opener-Policy: same-origin\r\n"
        "Cross-Origin-Embedder-Policy: require-corp\r\n\r\n";
    client.write(kUnreachable.data(), kUnreachable.size());
    tunnel.log(ip, requestTarget, 502, 0);
    return;
  }
  int status = 0;
  std::size_t sent = 0;
  char chunk[16384];
  pollfd watched[3] = {{client.socket(), POLLIN, 0}, {upstream, POLLIN, 0}, {closing_, POLLIN, 0}};
  for (;;) {
    for (pollfd& one : watched)
      one.revents = 0;
    if (!client.buffered() && ::poll(watched, 3, -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    if (watched[2].revents != 0) break;
    if (client.buffered() || watched[0].revents != 0) {
      client.allow(limits_.answerTime);
      const ssize_t n = client.read(chunk, sizeof chunk);
      if (n <= 0 || !sendAll(upstream, chunk, static_cast<std::size_t>(n))) break;
    }
    if (watched[1].revents != 0) {
      const ssize_t n = ::recv(upstream, chunk, sizeof chunk, 0);
      if (n <= 0) break;
      // "HTTP/1.1 101 ...": the status is the second word of the first bytes.
      if (sent == 0 && n > 12) status = std::atoi(chunk + 9);
      sent += static_cast<std::size_t>(n);
      client.allow(limits_.answerTime);
      if (client.write(chunk, static_cast<std::size_t>(n)) < 0) break;
    }
  }
  ::close(upstream);
  tunnel.log(ip, requestTarget, status, sent);
}
