#pragma once

#include <benchmark/benchmark.h>

#include <chrono>

namespace bench {

// Times the project's operation and its floor in turn, `batch` calls of each per iteration,
// so that both meet the same machine at the same moment. The benchmark's own time is that of
// a whole iteration (manual time); the counters are the mean time of one call of each, in µs,
// and their ratio. Register with UseManualTime().
template <class Project, class Floor>
void sideBySide(benchmark::State& state, int batch, Project&& project, Floor&& floor) {
  using Clock = std::chrono::steady_clock;
  double projectSeconds = 0;
  double floorSeconds = 0;
  for (auto _ : state) {
    auto start = Clock::now();
    for (int i = 0; i < batch; ++i)
      project();
    auto middle = Clock::now();
    for (int i = 0; i < batch; ++i)
      floor();
    auto end = Clock::now();
    projectSeconds += std::chrono::duration<double>(middle - start).count();
    floorSeconds += std::chrono::duration<double>(end - middle).count();
    state.SetIterationTime(std::chrono::duration<double>(end - start).count());
  }
  double calls = static_cast<double>(state.iterations()) * batch;
  if (calls == 0) return;
  state.counters["project_us"] = projectSeconds / calls * 1e6;
  state.counters["floor_us"] = floorSeconds / calls * 1e6;
  state.counters["ratio"] = floorSeconds > 0 ? projectSeconds / floorSeconds : 0;
}

}  // namespace bench
