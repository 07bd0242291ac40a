// The console's memory, frame times and sockets against a hostile app server of our own on
// 127.0.0.1: a 200 MiB topic body, three 200 MiB WAVs at once, a 10 MiB valid topic list, and
// 300 presses against a server that never answers.
#include <benchmark/benchmark.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <thread>

#include "app/App.h"
#include "health/GerenciadorAguaCafe.h"
#include "online/GerenciadorPreAtendimento.h"
#include "tests/support/LoopbackListener.h"
#include "tests/support/OpenSockets.h"
#include "tests/support/TempFolder.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr std::size_t kHuge = std::size_t{200} << 20;
constexpr std::size_t kList = std::size_t{10} << 20;

bool sendAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t sent = send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (sent <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(sent));
  }
  return true;
}

// Repeats the unit until total bytes have gone, or the client has given up.
void stream(int fd, std::string_view unit, std::size_t total) {
  std::string block;
  while (block.size() < 65536)
    block += unit;
  for (std::size_t sent = 0; sent < total; sent += block.size()) {
    if (!sendAll(fd, block)) return;
  }
}

std::string topicList(std::size_t bytes) {
  std::string list = "[";
  for (int id = 0; list.size() < bytes; ++id)
    list += (id ? ",{\"id\":" : "{\"id\":") + std::to_string(id) + ",\"titulo\":\"Febre\"}";
  return list + "]";
}

// Bodies without a declared length, read until the close: the client cannot refuse them up
// front and has to count what arrives.
void answer(int client) {
  char buffer[4096];
  ssize_t got = recv(client, buffer, sizeof buffer, 0);
  const std::string request(buffer, got > 0 ? static_cast<std::size_t>(got) : 0);
  const std::string closeDelimited = "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n";
  if (request.find("/preatendimento/grande") != std::string::npos) {
    sendAll(client, closeDelimited + "[");
    stream(client, "{\"id\":1,\"titulo\":\"Febre\"},", kHuge);
  } else if (request.find("/preatendimento/lista") != std::string::npos) {
    static const std::string list = topicList(kList);
    sendAll(client, "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: " +
                        std::to_string(list.size()) + "\r\n\r\n" + list);
  } else {
    std::string header =
        "RIFF\xff\xff\xff\xff"
        "WAVEfmt ";
    const unsigned char format[] = {16, 0, 0,    0,    1, 0, 1, 0, 0x40, 0x1f,
                                    0,  0, 0x80, 0x3e, 0, 0, 2, 0, 16,   0};
    header.append(reinterpret_cast<const char*>(format), sizeof format);
    header += "data\xff\xff\xff\xff";
    sendAll(client, closeDelimited + header);
    stream(client, std::string_view("\x10\x00\x20\x00", 4), kHuge);
  }
  close(client);
}

// The hostile server runs in a process of its own, forked before any thread exists, so that
// its memory is not the console's.
pid_t startHostileServer(int& port) {
  const LoopbackListener listener(64);
  port = listener.port();
  pid_t pid = fork();
  if (pid != 0) return pid;
  for (;;) {
    int client = accept(listener.fd(), nullptr, nullptr);
    if (client >= 0) std::thread(answer, client).detach();
  }
}

int hostilePort = 0;
int silentPort = 0;

// A field of /proc/self/status in MiB ("VmHWM:" the peak resident size, "VmRSS:" the size now,
// "RssAnon:" the part of it that is not mapped from files, such as the libraries).
double statusMb(std::string_view field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind(field, 0) == 0) return std::stod(line.substr(field.size())) / 1024.0;
  }
  return 0;
}

// Sets the peak back to what is resident now, so each case reports its own peak.
void resetPeak() {
  std::ofstream("/proc/self/clear_refs") << "5";
}

struct Start {
  double rss = 0;
  double privateMb = 0;
};

// What is resident as a case begins; the peak starts again from there.
Start startCase() {
  Start start{statusMb("VmRSS:"), statusMb("RssAnon:")};
  resetPeak();
  return start;
}

App& app() {
  static std::unique_ptr<App> made = [] {
    static const TempFolder folder("saude-bench-hostile-");
    const std::filesystem::path assets = std::filesystem::path(SAUDE_SOURCE_DIR) / "assets";
    std::ifstream in(assets / "settings.json");
    auto settings = nlohmann::ordered_json::parse(in);
    settings["appServerBaseUrl"] = "http://127.0.0.1:" + std::to_string(hostilePort);
    std::ofstream(folder / "settings.json") << settings.dump();
    AppOptions options;
    options.assets = assets;
    options.settings = folder / "settings.json";
    options.dataDir = folder / "data";
    options.now = "2026-03-05 14:07";
    options.locale = "pt-BR";
    auto created = App::create(
        options, [](const std::string&) {}, [](engine::LogLevel, std::string_view) {});
    if (!created) std::abort();
    return std::move(*created);
  }();
  return *made;
}

GerenciadorPreAtendimento& openScreen(const char* scene, const char* topic) {
  GerenciadorAguaCafe::idPreatendimento = topic;
  auto& engine = app().engine();
  if (!engine.loadSceneNow(scene)) std::abort();
  return *engine.find("Canvas/GerenciadorPreAtendimento")
              ->getComponent<GerenciadorPreAtendimento>();
}

struct Outcome {
  double longestFrameMs = 0;
  int peakSockets = 0;
};

// Frames in real time, as the desktop would run them, until nothing is in flight or the time
// is up.
Outcome runFrames(std::chrono::seconds limit) {
  Outcome outcome;
  auto& http = app().http();
  auto until = Clock::now() + limit;
  while (http.inFlight() > 0 && Clock::now() < until) {
    http.waitForActivity(16);
    auto start = Clock::now();
    app().engine().frame(1.0 / 60);
    outcome.longestFrameMs =
        std::max(outcome.longestFrameMs,
                 std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    outcome.peakSockets = std::max(outcome.peakSockets, openSockets());
  }
  return outcome;
}

void report(benchmark::State& state, const Outcome& outcome, const Start& before) {
  const double peak = statusMb("VmHWM:");
  state.counters["rss_start_MB"] = before.rss;
  state.counters["private_start_MB"] = before.privateMb;
  state.counters["peak_rss_MB"] = peak;
  state.counters["growth_MB"] = peak - before.rss;
  state.counters["longest_frame_ms"] = outcome.longestFrameMs;
  state.counters["peak_sockets"] = outcome.peakSockets;
}

void search(benchmark::State& state, const char* text) {
  for (auto _ : state) {
    auto& screen = openScreen("AI_BuscaPorVoz", "_");
    app().engine().settings().set("appServerBaseUrl",
                                  "http://127.0.0.1:" + std::to_string(hostilePort));
    const Start before = startCase();
    screen.codigo->setText(text);
    screen.BuscaPreAtendimento();
    report(state, runFrames(std::chrono::seconds(60)), before);
  }
}

void BM_TopicBodyOf200MiB(benchmark::State& state) {
  search(state, "grande");
}

void BM_ValidTopicListOf10MiB(benchmark::State& state) {
  search(state, "lista");
}

void BM_ThreeWavsOf200MiB(benchmark::State& state) {
  for (auto _ : state) {
    app().engine().settings().set("appServerBaseUrl",
                                  "http://127.0.0.1:" + std::to_string(hostilePort));
    const Start before = startCase();
    auto& screen = openScreen("AI_PreAtendimento", "7");  // the first question's clip
    screen.BtNao();
    screen.Pergunta();
    report(state, runFrames(std::chrono::seconds(60)), before);
  }
}

void BM_ThreeHundredPressesNeverAnswered(benchmark::State& state) {
  for (auto _ : state) {
    app().engine().settings().set("appServerBaseUrl",
                                  "http://127.0.0.1:" + std::to_string(silentPort));
    auto& screen = openScreen("AI_PreAtendimento", "7");
    const Start before = startCase();
    for (int i = 0; i < 300; ++i)
      screen.Pergunta();
    // Long enough to see how many sockets stay open; the time-outs end the rest later.
    report(state, runFrames(std::chrono::seconds(5)), before);
    state.counters["in_flight_after_5s"] = static_cast<double>(app().http().inFlight());
    openScreen("AI_BuscaPorVoz", "_");  // drops the screen's transfers
    app().engine().frame(1.0 / 60);
  }
}

BENCHMARK(BM_TopicBodyOf200MiB)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ThreeWavsOf200MiB)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ValidTopicListOf10MiB)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ThreeHundredPressesNeverAnswered)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  pid_t server = startHostileServer(hostilePort);
  const LoopbackListener silent(4096);
  silentPort = silent.port();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  kill(server, SIGKILL);
  waitpid(server, nullptr, 0);
  return 0;
}
