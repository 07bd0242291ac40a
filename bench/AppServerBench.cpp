// The reference app server's answer times while slow clients hold connections open: each sends
// its request one byte every two seconds.
#include <benchmark/benchmark.h>
#include <httplib.h>
#include <netinet/in.h>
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

// Connections that trickle a request line, a byte every two seconds, until stopped.
class SlowClients {
 public:
  SlowClients(int count, int port) {
    for (int i = 0; i < count; ++i) {
      int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
      sockaddr_in address{};
      address.sin_family = AF_INET;
      address.sin_port = htons(static_cast<std::uint16_t>(port));
      address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
      if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0)
        sockets_.push_back(fd);
    }
    thread_ = std::thread([this] {
      static constexpr std::string_view kLine = "GET /app_tlv/audio/1_.wav HTTP/1.1\r\n";
      for (std::size_t i = 0; !stop_; ++i) {
        for (int fd : sockets_)
          (void)!send(fd, &kLine[i % kLine.size()], 1, MSG_NOSIGNAL);
        for (int tick = 0; tick < 20 && !stop_; ++tick)
          std::this_thread::sleep_for(std::chrono::milliseconds(100));
      }
    });
  }
  ~SlowClients() {
    stop_ = true;
    thread_.join();
    for (int fd : sockets_)
      close(fd);
  }
  std::size_t connected() const { return sockets_.size(); }

 private:
  std::vector<int> sockets_;
  std::atomic<bool> stop_ = false;
  std::thread thread_;
};

// Real requests on fresh connections, 20 ms apart so that the run spans several of the slow
// clients' bytes, while state.range(0) slow clients are connected. The time is the requests'.
void BM_RequestsBesideSlowClients(benchmark::State& state) {
  const int port = localAppServer().boundPort();
  SlowClients slow(static_cast<int>(state.range(0)), port);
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
  state.counters["slow_connected"] = static_cast<double>(slow.connected());
  state.counters["p50_ms"] = at(0.50);
  state.counters["p99_ms"] = at(0.99);
  state.counters["max_ms"] = millis.back();
  state.counters["failed"] = failed;
}

BENCHMARK(BM_RequestsBesideSlowClients)
    ->Arg(0)
    ->Arg(14)
    ->Arg(50)
    ->Iterations(500)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();

}  // namespace

BENCHMARK_MAIN();
