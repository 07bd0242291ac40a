#include <benchmark/benchmark.h>

#include <string>

#include "bench/SideBySide.h"
#include "core/SharedState.h"
#include "platform/engine/Engine.h"
#include "scenes/SceneCatalogue.h"

namespace {

constexpr double kFrame = 1.0 / 60;

class Counter : public engine::ComponentOf<Counter> {
 public:
  static constexpr std::string_view kTypeName = "Counter";
  void update() override { benchmark::DoNotOptimize(++ticks); }
  long ticks = 0;
};

class Still : public engine::ComponentOf<Still> {
 public:
  static constexpr std::string_view kTypeName = "Still";
};

// 1,000 objects in a tree ten wide, every tenth with a per-frame component and every object
// with one that has none.
void buildWideScene(engine::Engine& e) {
  auto& root = e.createObject("Raiz");
  for (int group = 0; group < 100; ++group) {
    auto& parent = root.createChild("Grupo" + std::to_string(group));
    parent.addComponent<Counter>();
    parent.addComponent<Still>();
    for (int i = 0; i < 9; ++i)
      parent.createChild("Item" + std::to_string(i)).addComponent<Still>();
  }
}

void BM_FrameOf1000ObjectsWith100Updaters(benchmark::State& state) {
  engine::Engine e;
  e.registerScene("larga", buildWideScene);
  if (!e.loadSceneNow("larga").ok()) state.SkipWithError("scene did not load");
  e.frame(kFrame);
  for (auto _ : state)
    e.frame(kFrame);
}
BENCHMARK(BM_FrameOf1000ObjectsWith100Updaters);

void BM_BuildAndLoadPrincipal2(benchmark::State& state) {
  engine::Engine e;
  e.resources().setRoot(std::string(SAUDE_SOURCE_DIR) + "/assets");
  scenes::registerScenes(e);
  shared_state::reset();
  for (auto _ : state) {
    if (!e.loadSceneNow("principal_2").ok()) state.SkipWithError("scene did not load");
    e.frame(kFrame);
  }
}
BENCHMARK(BM_BuildAndLoadPrincipal2)->Unit(benchmark::kMicrosecond);

// The book camera's load, opening frame included, against the main menu's in the same run:
// each load replaces the other scene.
void BM_LoadLivrosAgainstPrincipal2(benchmark::State& state) {
  engine::Engine e;
  e.resources().setRoot(std::string(SAUDE_SOURCE_DIR) + "/assets");
  e.log().addSink([](engine::LogLevel, std::string_view) {});
  scenes::registerScenes(e);
  shared_state::reset();
  auto load = [&](const char* scene) {
    if (!e.loadSceneNow(scene).ok()) state.SkipWithError("scene did not load");
    e.frame(kFrame);
  };
  bench::sideBySide(
      state, 1, [&] { load("livros"); }, [&] { load("principal_2"); });
}
BENCHMARK(BM_LoadLivrosAgainstPrincipal2)->Unit(benchmark::kMicrosecond)->UseManualTime();

}  // namespace

BENCHMARK_MAIN();
