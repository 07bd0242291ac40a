// The reference app server's answer times while slow or idle clients hold connections open.
#include <benchmark/benchmark.h>
#include <httplib.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "bench/LocalAppServer.h"

namespace {

using Clock = std::chrono::steady_clock;

// Raises the soft limit of open files to the hard one: both ends of every connection are in
// this process.
void raiseOpenFileLimit() {
  rlimit files{};
  getrlimit(RLIMIT_NOFILE, &files);
  files.rlim_cur = files.rlim_max;
  setrlimit(RLIMIT_NOFILE, &files);
}

int connectTo(int port) {
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) return fd;
  close(fd);
  return -1;
}

// Connections that hold the server without finishing a request: slow ones send a request line
// a byte every two seconds, idle ones nothing. With `reopen`, one the server closes is opened
// again at once, so that `count` stay open however the server treats them.
class HostileClients {
 public:
  HostileClients(int count, int port, bool slow, bool reopen)
      : port_(port), slow_(slow), reopen_(reopen) {
    for (int i = 0; i < count; ++i)
      if (int fd = connectTo(port); fd >= 0) sockets_.push_back({fd, 0});
    opened_ = sockets_.size();
    thread_ = std::thread([this] { run(); });
  }
  ~HostileClients() {
    stop_ = true;
    thread_.join();
    for (const Socket& s : sockets_)
      if (s.fd >= 0) close(s.fd);
  }
  std::size_t opened() const { return opened_; }
  std::size_t reopened() const { return reopened_; }

 private:
  struct Socket {
    int fd;
    std::size_t sent;
  };

  void run() {
    static constexpr std::string_view kLine = "GET /app_tlv/audio/1_.wav HTTP/1.1\r\n";
    std::vector<pollfd> polled(sockets_.size());
    for (int tick = 0; !stop_; ++tick) {
      if (slow_ && tick % 20 == 0)
        for (Socket& s : sockets_)
          if (s.fd >= 0) (void)!send(s.fd, &kLine[s.sent++ % kLine.size()], 1, MSG_NOSIGNAL);
      for (std::size_t i = 0; i < sockets_.size(); ++i)
        polled[i] = {sockets_[i].fd, POLLIN, 0};
      poll(polled.data(), polled.size(), 100);
      for (std::size_t i = 0; i < sockets_.size(); ++i)
        if (polled[i].revents != 0) closed(sockets_[i]);
    }
  }

  void closed(Socket& s) {
    close(s.fd);
    s = {reopen_ ? connectTo(port_) : -1, 0};
    if (s.fd >= 0) ++reopened_;
  }

  int port_;
  bool slow_;
  bool reopen_;
  std::vector<Socket> sockets_;
  std::size_t opened_ = 0;
  std::atomic<std::size_t> reopened_ = 0;
  std::atomic<bool> stop_ = false;
  std::thread thread_;
};

// Real requests on fresh connections, 20 ms apart so that the run spans several of the slow
// clients' bytes and the server's header time-outs, while the hostile clients hold their
// connections. The time is the requests'.
void requestsBeside(benchmark::State& state, bool slow) {
  raiseOpenFileLimit();
  const int port = localAppServer().boundPort();
  const int count = static_cast<int>(state.range(0));
  HostileClients hostile(count, port, slow, state.range(1) != 0);
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  std::vector<double> millis;
  int failed = 0;
  for (auto _ : state) {
    httplib::Client client("127.0.0.1", port);
    client.set_read_timeout(std::chrono::seconds(15));
    auto start = Clock::now();
    auto res = client.Get("/app_tlv/audio/1_.wav");
    const std::chrono::duration<double> took = Clock::now() - start;
    state.SetIterationTime(took.count());
    millis.push_back(took.count() * 1000);
    failed += !res || res->status != 200;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  std::sort(millis.begin(), millis.end());
  auto at = [&](double q) { return millis[static_cast<std::size_t>(q * (millis.size() - 1))]; };
  state.counters["connected"] = static_cast<double>(hostile.opened());
  state.counters["reopened"] = static_cast<double>(hostile.reopened());
  state.counters["p50_ms"] = at(0.50);
  state.counters["p99_ms"] = at(0.99);
  state.counters["max_ms"] = millis.back();
  state.counters["failed"] = failed;
}

void BM_RequestsBesideSlowClients(benchmark::State& state) {
  requestsBeside(state, true);
}
void BM_RequestsBesideIdleClients(benchmark::State& state) {
  requestsBeside(state, false);
}

// Arguments: the hostile connections, and whether each is opened again once the server
// closes it.
BENCHMARK(BM_RequestsBesideSlowClients)
    ->ArgNames({"clients", "reopen"})
    ->Args({0, 1})
    ->Args({50, 1})
    ->Args({1000, 1})
    ->Iterations(500)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();
BENCHMARK(BM_RequestsBesideIdleClients)
    ->ArgNames({"clients", "reopen"})
    ->Args({1000, 1})
    ->Args({10000, 0})
    ->Iterations(500)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();

}  // namespace

BENCHMARK_MAIN();
