// The console as a whole process: its start to the first frame (a script that quits at once)
// against a program linked to the same libraries and against a plain C one, and its peak memory in
// the book camera against the main menu. Every figure is one process run to its end.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/SideBySide.h"
#include "tests/support/TempFolder.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

struct Ran {
  double seconds = 0;
  // User and system time: on a shared machine the wall time also holds other processes' turns.
  double cpuSeconds = 0;
  long peakKb = 0;
  bool ok = false;
};

// Runs a program to its end, its output thrown away.
Ran run(std::vector<std::string> args) {
  std::vector<char*> argv;
  for (auto& arg : args)
    argv.push_back(arg.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  Ran ran;
  auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return ran;
  int status = 0;
  rusage usage{};
  if (wait4(pid, &status, 0, &usage) != pid) return ran;
  ran.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  ran.peakKb = usage.ru_maxrss;
  auto seconds = [](timeval t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
  ran.cpuSeconds = seconds(usage.ru_utime) + seconds(usage.ru_stime);
  ran.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return ran;
}

// A data folder and a script that quits, for the runs of one benchmark.
struct Console {
  TempFolder folder{"saude-start-"};
  Console() {
    fs::create_directories(folder / "data");
    std::ofstream(folder / "quit.saude") << "quit\n";
  }
  std::vector<std::string> args(const std::string& scene) const {
    return {SAUDE_CONSOLE,
            "--script",
            (folder / "quit.saude").string(),
            "--data-dir",
            (folder / "data").string(),
            "--assets",
            std::string(SAUDE_SOURCE_DIR) + "/assets",
            "--scene",
            scene,
            "--now",
            "2026-03-05 14:07"};
  }
};

// Wall time side by side (the counters of sideBySide), and the CPU time of the same runs.
void startAgainst(benchmark::State& state, const char* floor) {
  Console console;
  bool ok = true;
  double consoleCpu = 0;
  double floorCpu = 0;
  auto counted = [&](std::vector<std::string> args, double& cpu) {
    Ran ran = run(std::move(args));
    ok = ok && ran.ok;
    cpu += ran.cpuSeconds;
  };
  bench::sideBySide(
      state, 1, [&] { counted(console.args("principal_2"), consoleCpu); },
      [&] { counted({floor}, floorCpu); });
  if (!ok) state.SkipWithError("a run failed");
  state.counters["project_cpu_ms"] =
      benchmark::Counter(consoleCpu * 1e3, benchmark::Counter::kAvgIterations);
  state.counters["floor_cpu_ms"] =
      benchmark::Counter(floorCpu * 1e3, benchmark::Counter::kAvgIterations);
  state.counters["cpu_ratio"] = floorCpu > 0 ? consoleCpu / floorCpu : 0;
}

// The floor is linked to the console's libraries: what the app's own start adds to theirs.
void BM_StartAgainstHelloWorld(benchmark::State& state) {
  startAgainst(state, SAUDE_HELLO);
}
BENCHMARK(BM_StartAgainstHelloWorld)
    ->Iterations(30)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();

// The floor is a plain C program: what the console's start costs in all, its libraries'
// loading included.
void BM_StartAgainstPlainHelloWorld(benchmark::State& state) {
  startAgainst(state, SAUDE_PLAIN_HELLO);
}
BENCHMARK(BM_StartAgainstPlainHelloWorld)
    ->Iterations(30)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();

// Peak resident memory of the whole console: opened on the book camera against opened on the
// main menu.
void BM_PeakMemoryLivrosAgainstMenu(benchmark::State& state) {
  Console console;
  double livros = 0;
  double menu = 0;
  for (auto _ : state) {
    Ran book = run(console.args("livros"));
    Ran main = run(console.args("principal_2"));
    if (!book.ok || !main.ok) state.SkipWithError("a run failed");
    livros += static_cast<double>(book.peakKb);
    menu += static_cast<double>(main.peakKb);
  }
  state.counters["livros_MB"] =
      benchmark::Counter(livros / 1024, benchmark::Counter::kAvgIterations);
  state.counters["menu_MB"] = benchmark::Counter(menu / 1024, benchmark::Counter::kAvgIterations);
  state.counters["ratio"] = menu > 0 ? livros / menu : 0;
}
BENCHMARK(BM_PeakMemoryLivrosAgainstMenu)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
