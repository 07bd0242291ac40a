// The HTTP client's per-frame cost and its delivery delay, against the local app server.
#include <benchmark/benchmark.h>
#include <curl/curl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "AppServer.h"
#include "platform/engine/HttpClient.h"

namespace {

using Clock = std::chrono::steady_clock;

AppServer& appServer() {
  static auto server = [] {
    auto s = std::make_unique<AppServer>(std::filesystem::path(SAUDE_SOURCE_DIR) /
                                         "tools/app-server/content");
    s->listen("127.0.0.1", 0);
    return s;
  }();
  return *server;
}

std::string searchUrl() {
  return "http://127.0.0.1:" + std::to_string(appServer().boundPort()) +
         "/app_tlv/api/preatendimento/dor%20de%20cabe%C3%A7a";
}

// A listener that accepts and never answers: its transfers stay in flight.
class SilentListener {
 public:
  SilentListener() {
    fd_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address);
    listen(fd_, 256);
    socklen_t length = sizeof address;
    getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
  }
  ~SilentListener() { close(fd_); }
  std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/x"; }

 private:
  int fd_ = -1;
  int port_ = 0;
};

// One frame's poll with 100 topic searches in flight: connected, request sent, no answer yet.
void BM_PollWith100InFlight(benchmark::State& state) {
  SilentListener silent;
  engine::HttpClient http;
  std::vector<engine::HttpTransferPtr> transfers;
  for (int i = 0; i < 100; ++i)
    transfers.push_back(http.get(silent.url() + std::to_string(i)));
  for (int i = 0; i < 200; ++i) {
    http.poll();
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  for (auto _ : state)
    http.poll();
  state.counters["inFlight"] = static_cast<double>(http.inFlight());
}
BENCHMARK(BM_PollWith100InFlight);

// 100 searches sent at once to the app server, polled in a tight frame loop until every result
// is delivered: the whole batch's wall time.
void BM_Batch100Searches(benchmark::State& state) {
  engine::HttpClient http;
  std::string url = searchUrl();
  for (auto _ : state) {
    std::vector<engine::HttpTransferPtr> transfers;
    for (int i = 0; i < 100; ++i)
      transfers.push_back(http.get(url));
    while (http.inFlight() > 0)
      http.poll();
  }
}
BENCHMARK(BM_Batch100Searches)->Unit(benchmark::kMillisecond)->UseRealTime();

// One search from send to result, with frames every `frame` microseconds (0: back to back), and
// a plain blocking libcurl GET of the same URL for comparison.
void BM_PolledSearch(benchmark::State& state) {
  engine::HttpClient http;
  std::string url = searchUrl();
  auto frame = std::chrono::microseconds(state.range(0));
  double frames = 0;
  for (auto _ : state) {
    auto transfer = http.get(url);
    while (!transfer->done()) {
      auto next = Clock::now() + frame;
      http.poll();
      ++frames;
      if (frame.count() > 0 && !transfer->done()) std::this_thread::sleep_until(next);
    }
  }
  state.counters["framesPerResult"] =
      benchmark::Counter(frames, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_PolledSearch)->Arg(0)->Arg(16667)->Unit(benchmark::kMicrosecond)->UseRealTime();

std::size_t discard(char*, std::size_t size, std::size_t count, void*) {
  return size * count;
}

void BM_BlockingSearch(benchmark::State& state) {
  std::string url = searchUrl();
  CURL* easy = curl_easy_init();
  for (auto _ : state) {
    curl_easy_reset(easy);
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &discard);
    curl_easy_perform(easy);
  }
  curl_easy_cleanup(easy);
}
BENCHMARK(BM_BlockingSearch)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
