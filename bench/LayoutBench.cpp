#include <benchmark/benchmark.h>

#include <string>

#include "core/SharedState.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Label.h"
#include "scenes/SceneCatalogue.h"

namespace {

constexpr double kFrame = 1.0 / 60;

// The scene loaded at the app's screen size, after its opening frame.
void open(benchmark::State& state, engine::Engine& e, const char* scene) {
  e.resources().setRoot(std::string(SAUDE_SOURCE_DIR) + "/assets");
  e.log().addSink([](engine::LogLevel, std::string_view) {});
  e.setScreenSize(1080, 1920);
  scenes::registerScenes(e);
  shared_state::reset();
  if (!e.loadSceneNow(scene).ok()) state.SkipWithError("scene did not load");
  e.frame(kFrame);
  e.layout().update();
}

// What a frame asks of the layout when nothing on the screen changed.
void BM_UnchangedScreenLayout(benchmark::State& state, const char* scene) {
  engine::Engine e;
  open(state, e, scene);
  const auto passes = e.layout().version();
  for (auto _ : state)
    e.layout().update();
  state.counters["passes"] = benchmark::Counter(static_cast<double>(e.layout().version() - passes),
                                                benchmark::Counter::kAvgIterations);
}
BENCHMARK_CAPTURE(BM_UnchangedScreenLayout, principal_2, "principal_2");
BENCHMARK_CAPTURE(BM_UnchangedScreenLayout, Vacinas2, "Vacinas2");

// One label's text changes between frames: the screen is laid out again.
void BM_OneLabelChangedLayout(benchmark::State& state, const char* scene) {
  engine::Engine e;
  open(state, e, scene);
  engine::Label* label = nullptr;
  e.forEachObject([&](engine::SceneObject& object) {
    if (auto* found = object.getComponent<engine::Label>(); found && object.activeInHierarchy())
      label = found;
  });
  if (!label) state.SkipWithError("no label shown");
  const std::string texts[] = {"Um texto", "Outro texto, mais longo"};
  int turn = 0;
  const auto measures = e.layout().measures();
  for (auto _ : state) {
    label->setText(texts[turn ^= 1]);
    e.layout().update();
  }
  // Preferred sizes measured again per change: the label's and its parents', not the screen's.
  state.counters["measures"] = benchmark::Counter(
      static_cast<double>(e.layout().measures() - measures), benchmark::Counter::kAvgIterations);
}
BENCHMARK_CAPTURE(BM_OneLabelChangedLayout, principal_2, "principal_2");
BENCHMARK_CAPTURE(BM_OneLabelChangedLayout, Vacinas2, "Vacinas2");

}  // namespace

BENCHMARK_MAIN();
