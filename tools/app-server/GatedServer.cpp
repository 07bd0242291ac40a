#include "GatedServer.h"

#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <functional>
#include <mutex>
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

void closeSocket(int socket) {
  ::shutdown(socket, SHUT_RDWR);
  ::close(socket);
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

// A connection's bytes as the library reads them: first what the gate read, then the socket,
// all of it within one deadline.
class GatedStream : public httplib::Stream {
 public:
  GatedStream(int socket, std::string bytes, Clock::time_point deadline)
      : socket_(socket), bytes_(std::move(bytes)), deadline_(deadline) {}

  bool is_readable() const override { return position_ < bytes_.size() || wait(POLLIN); }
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
      if (!wait(POLLOUT)) return -1;
      const ssize_t n = ::send(socket_, ptr + sent, size - sent, MSG_NOSIGNAL);
      if (n < 0 && errno != EAGAIN && errno != EINTR) return -1;
      if (n > 0) sent += static_cast<std::size_t>(n);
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

  ssize_t fill() {
    char chunk[4096];
    for (;;) {
      if (!wait(POLLIN)) return -1;
      const ssize_t n = ::recv(socket_, chunk, sizeof chunk, 0);
      if (n < 0 && (errno == EAGAIN || errno == EINTR)) continue;
      if (n > 0) {
        bytes_.assign(chunk, static_cast<std::size_t>(n));
        position_ = 0;
      }
      return n;
    }
  }

  int socket_;
  std::string bytes_;
  std::size_t position_ = 0;
  Clock::time_point deadline_;
};

}  // namespace

// The one thread that watches the connections waiting for their heads.
class GatedServer::Gate {
 public:
  using Answer = std::function<void(int socket, std::string bytes)>;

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

  // Keeps the socket until its head is in; `bytes` were read of it already.
  void admit(int socket, std::string bytes) {
    {
      std::lock_guard lock(mutex_);
      if (!closing_) {
        arrivals_.emplace_back(socket, std::move(bytes));
        socket = -1;
      }
    }
    if (socket >= 0) {
      closeSocket(socket);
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
    std::vector<std::pair<int, std::string>> arrivals;
    bool closeAll = false;
    bool quit = false;
    {
      std::lock_guard lock(mutex_);
      arrivals.swap(arrivals_);
      closeAll = closeAllAsked_;
      quit = quitting_;
    }
    for (auto& [socket, bytes] : arrivals)
      take(socket, std::move(bytes));
    if (closeAll || quit) {
      while (!waiting_.empty())
        drop(waiting_.begin()->first);
      std::lock_guard lock(mutex_);
      closeAllAsked_ = false;
      closedAll_.notify_all();
    }
    return !quit;
  }

  void take(int socket, std::string bytes) {
    fcntl(socket, F_SETFL, fcntl(socket, F_GETFL) | O_NONBLOCK);
    // An answer's head and body are separate writes: without this the client's delayed
    // acknowledgement holds the body back.
    const int yes = 1;
    setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
    if (headComplete(bytes)) {
      handOn(socket, std::move(bytes));
      return;
    }
    // The slowest gives way: the one that has waited longest for its head.
    if (waiting_.size() >= mostWaiting_) drop(byDeadline_.begin()->second);
    const auto deadline = Clock::now() + headerTime_;
    waiting_.emplace(socket, Waiting{deadline, std::move(bytes)});
    byDeadline_.emplace(deadline, socket);
    epoll_event event{};
    event.events = EPOLLIN;
    event.data.fd = socket;
    if (epoll_ctl(epoll_, EPOLL_CTL_ADD, socket, &event) != 0) drop(socket);
  }

  void readFrom(int socket) {
    auto found = waiting_.find(socket);
    if (found == waiting_.end()) return;
    std::string& bytes = found->second.bytes;
    char chunk[4096];
    for (;;) {
      const ssize_t n = ::recv(socket, chunk, sizeof chunk, 0);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0 && errno == EAGAIN) return;
      if (n <= 0) {
        drop(socket);
        return;
      }
      bytes.append(chunk, static_cast<std::size_t>(n));
      if (headComplete(bytes) || bytes.size() >= kMostHead) {
        std::string head = std::move(bytes);
        forget(socket);
        handOn(socket, std::move(head));
        return;
      }
    }
  }

  void expire() {
    const auto now = Clock::now();
    while (!byDeadline_.empty() && byDeadline_.begin()->first <= now)
      drop(byDeadline_.begin()->second);
  }

  void handOn(int socket, std::string bytes) {
    std::lock_guard lock(mutex_);
    if (closing_) {
      closeSocket(socket);
      return;
    }
    pool_.enqueue(
        [this, socket, bytes = std::move(bytes)]() mutable { answer_(socket, std::move(bytes)); });
  }

  void forget(int socket) {
    auto found = waiting_.find(socket);
    epoll_ctl(epoll_, EPOLL_CTL_DEL, socket, nullptr);
    byDeadline_.erase({found->second.deadline, socket});
    waiting_.erase(found);
  }

  void drop(int socket) {
    forget(socket);
    closeSocket(socket);
  }

  const std::chrono::seconds headerTime_;
  const std::size_t mostWaiting_;
  const Answer answer_;
  const int epoll_;
  const int wake_;

  std::mutex mutex_;
  std::condition_variable closedAll_;
  std::vector<std::pair<int, std::string>> arrivals_;
  bool closing_ = false;
  bool closeAllAsked_ = false;
  bool quitting_ = false;

  // The gate's thread alone touches these.
  std::unordered_map<int, Waiting> waiting_;
  std::set<std::pair<Clock::time_point, int>> byDeadline_;

  ElasticPool pool_;
  std::thread thread_;
};

GatedServer::GatedServer(Limits limits)
    : limits_(limits), gate_(std::make_unique<Gate>(limits, [this](int socket, std::string bytes) {
        answer(socket, std::move(bytes));
      })) {
  new_task_queue = [] { return new HandOver; };
}

GatedServer::~GatedServer() = default;

void GatedServer::closeConnections() {
  gate_->closeAll();
}

std::size_t GatedServer::mostWaiting() const {
  return gate_->mostWaiting();
}

bool GatedServer::process_and_close_socket(socket_t sock) {
  gate_->admit(sock, {});
  return true;
}

void GatedServer::answer(int socket, std::string bytes) {
  GatedStream stream(socket, std::move(bytes), Clock::now() + limits_.answerTime);
  bool closed = false;
  if (process_request(stream, false, closed, nullptr) && !closed) {
    gate_->admit(socket, stream.rest());
    return;
  }
  closeSocket(socket);
}
