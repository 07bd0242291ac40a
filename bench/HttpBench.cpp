// The HTTP client's per-frame cost and its delivery delay, against the local app server.
#include <benchmark/benchmark.h>
#include <curl/curl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "bench/LocalAppServer.h"
#include "bench/SideBySide.h"
#include "platform/engine/CurlHttpClient.h"
#include "tests/support/LoopbackListener.h"

namespace {

using Clock = std::chrono::steady_clock;

std::string searchUrl() {
  return "http://127.0.0.1:" + std::to_string(localAppServer().boundPort()) +
         "/app_tlv/api/preatendimento/dor%20de%20cabe%C3%A7a";
}

// One frame's poll with 100 topic searches in flight: connected, request sent, no answer yet.
void BM_PollWith100InFlight(benchmark::State& state) {
  // Its transfers stay in flight: nobody accepts them.
  LoopbackListener silent(256);
  engine::CurlHttpClient http;
  std::vector<engine::HttpTransferPtr> transfers;
  for (int i = 0; i < 100; ++i)
    transfers.push_back(http.get(silent.base() + "/x" + std::to_string(i)));
  for (int i = 0; i < 200; ++i) {
    http.poll();
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  for (auto _ : state)
    http.poll();
  state.counters["inFlight"] = static_cast<double>(http.inFlight());
}
BENCHMARK(BM_PollWith100InFlight);

std::size_t discard(char*, std::size_t size, std::size_t count, void*) {
  return size * count;
}

// The floor of a burst: plain libcurl multi, limited as the client is, waiting in
// curl_multi_poll (up to waitMs each time) until every transfer is done. With 0 it polls as
// the app does, once a frame without waiting.
void plainMultiBurst(CURLM* multi, const std::string& url, int count, int waitMs = 100) {
  std::vector<CURL*> easies;
  for (int i = 0; i < count; ++i) {
    CURL* easy = curl_easy_init();
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &discard);
    curl_multi_add_handle(multi, easy);
    easies.push_back(easy);
  }
  int running = count;
  while (running > 0) {
    curl_multi_perform(multi, &running);
    if (running > 0) curl_multi_poll(multi, nullptr, 0, waitMs, nullptr);
  }
  for (CURL* easy : easies) {
    curl_multi_remove_handle(multi, easy);
    curl_easy_cleanup(easy);
  }
}

// 100 searches sent at once and polled until all are delivered, against the same burst through
// plain libcurl multi, both at most 4 connections to the app server. waitMs is the floor's
// longest wait in curl_multi_poll: 100 blocks until a socket is ready (where the app polls),
// 0 polls without waiting, as the app's frames do.
void BM_Burst100AgainstPlainMulti(benchmark::State& state) {
  const int waitMs = static_cast<int>(state.range(0));
  engine::CurlHttpClient http;
  std::string url = searchUrl();
  CURLM* multi = curl_multi_init();
  curl_multi_setopt(multi, CURLMOPT_MAXCONNECTS, 4L);
  curl_multi_setopt(multi, CURLMOPT_MAX_HOST_CONNECTIONS, 4L);
  bench::sideBySide(
      state, 1,
      [&] {
        std::vector<engine::HttpTransferPtr> transfers;
        for (int i = 0; i < 100; ++i)
          transfers.push_back(http.get(url));
        while (http.inFlight() > 0)
          http.poll();
      },
      [&] { plainMultiBurst(multi, url, 100, waitMs); });
  curl_multi_cleanup(multi);
}
BENCHMARK(BM_Burst100AgainstPlainMulti)
    ->ArgName("waitMs")
    ->Arg(100)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();

// One search from send to result, with frames every `frame` microseconds (0: back to back), and
// a plain blocking libcurl GET of the same URL for comparison.
void BM_PolledSearch(benchmark::State& state) {
  engine::CurlHttpClient http;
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
