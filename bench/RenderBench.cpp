#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "core/SharedState.h"
#include "platform/engine/AudioSource.h"
#include "platform/engine/Engine.h"
#include "platform/render/OffscreenSurface.h"
#include "platform/render/SceneRenderer.h"
#include "platform/tracking/ScriptedTracking.h"
#include "scenes/SceneCatalogue.h"

namespace {

constexpr double kFrame = 1.0 / 60;

const char* const kCapas[] = {
    "Capalivro",          "CapaTLV2021",     "capalivro2024",   "CapaGuiaCompletoMedicinaDigital",
    "capa_tratado",       "SlidesMedicina1", "BannerOdonto",    "CAPA_SAUDE_BUCAL_1",
    "CAPA_SAUDE_BOCAL_2", "CapaDura_Odonto", "Prospect_odonto", "SIPAT",
    "PreventivaAzul",     "Revista"};

// The web page's canvas, so that bench/page-side-by-side sets the page's frames beside frames of
// the same pixel size: SAUDE_PAGE_CANVAS=WxH, or the canvas of the phone that the browser tests
// emulate (412x915 CSS pixels at a ratio of 2.625).
void atPageCanvas(benchmark::internal::Benchmark* benchmark) {
  int width = 1082;
  int height = 2402;
  if (const char* size = std::getenv("SAUDE_PAGE_CANVAS"))
    std::sscanf(size, "%dx%d", &width, &height);
  benchmark->Args({width, height});
}

struct Drawing {
  engine::Engine engine;
  std::unique_ptr<render::OffscreenSurface> surface;
  std::unique_ptr<render::SceneRenderer> renderer;
  std::unique_ptr<tracking::ScriptedTracking> tracking;
};

// The scene at the size, with a renderer on an offscreen surface; nothing when GL fails.
std::unique_ptr<Drawing> drawing(benchmark::State& state, const char* scene) {
  shared_state::reset();
  auto d = std::make_unique<Drawing>();
  const int width = static_cast<int>(state.range(0));
  const int height = static_cast<int>(state.range(1));
  d->engine.resources().setRoot(std::string(SAUDE_SOURCE_DIR) + "/assets");
  d->engine.log().addSink([](engine::LogLevel, std::string_view) {});
  d->engine.setScreenSize(width, height);
  scenes::registerScenes(d->engine);
  auto surface = render::OffscreenSurface::create(width, height);
  if (!surface || !d->engine.loadSceneNow(scene)) {
    state.SkipWithError("no GL or no scene");
    return nullptr;
  }
  d->surface = std::move(*surface);
  d->surface->bind();
  auto renderer = render::SceneRenderer::create(d->engine);
  if (!renderer) {
    state.SkipWithError(renderer.error().message.c_str());
    return nullptr;
  }
  d->renderer = std::move(*renderer);
  d->engine.frame(kFrame);
  return d;
}

// One drawn frame, waited for: the engine's frame, the renderer's preparation and GL's work.
void drawFrames(benchmark::State& state, Drawing& d) {
  for (auto _ : state) {
    d.engine.frame(kFrame);
    d.renderer->draw(*d.surface);
    glFinish();
  }
  state.counters["drawCalls"] = d.renderer->lastFrame().drawCalls;
  state.counters["meshes"] = d.renderer->lastFrame().meshes;
}

void BM_DrawMainMenu(benchmark::State& state) {
  auto d = drawing(state, "principal_2");
  if (d) drawFrames(state, *d);
}
BENCHMARK(BM_DrawMainMenu)
    ->Args({540, 960})
    ->Args({1080, 1920})
    ->Apply(atPageCanvas)
    ->Unit(benchmark::kMillisecond);

// The book scene with its fourteen covers found, every doctor speaking with a moving mouth.
void BM_DrawBookFourteenSpeaking(benchmark::State& state) {
  auto d = drawing(state, "livros");
  if (!d) return;
  d->tracking = std::make_unique<tracking::ScriptedTracking>(d->engine);
  for (const char* capa : kCapas)
    (void)d->tracking->report(capa, "TRACKED", "");
  d->engine.runFor(1.1, kFrame);
  d->engine.forEachObject([](engine::SceneObject& object) {
    if (auto* source = object.getComponent<engine::AudioSource>()) source->loop = true;
  });
  drawFrames(state, *d);
}
BENCHMARK(BM_DrawBookFourteenSpeaking)
    ->Args({540, 960})
    ->Args({1080, 1920})
    ->Unit(benchmark::kMillisecond);

// The book camera with the first cover found, its doctor speaking: what the page draws on the
// fake camera's cover.
void BM_DrawBookOneCoverFound(benchmark::State& state) {
  auto d = drawing(state, "livros");
  if (!d) return;
  d->tracking = std::make_unique<tracking::ScriptedTracking>(d->engine);
  (void)d->tracking->report("Capalivro", "TRACKED", "");
  d->engine.runFor(1.1, kFrame);
  d->engine.forEachObject([](engine::SceneObject& object) {
    if (auto* source = object.getComponent<engine::AudioSource>()) source->loop = true;
  });
  drawFrames(state, *d);
}
BENCHMARK(BM_DrawBookOneCoverFound)->Apply(atPageCanvas)->Unit(benchmark::kMillisecond);

// Preparing an unchanged frame: what an idle window pays per turn before it decides that
// there is nothing new to show.
void BM_PrepareIdleMainMenu(benchmark::State& state) {
  auto d = drawing(state, "principal_2");
  if (!d) return;
  d->renderer->draw(*d->surface);
  for (auto _ : state) {
    d->engine.frame(kFrame);
    benchmark::DoNotOptimize(d->renderer->prepare(d->surface->width(), d->surface->height()));
  }
}
BENCHMARK(BM_PrepareIdleMainMenu)->Args({540, 960})->Unit(benchmark::kMicrosecond);

// From nothing to the first frame of the main menu on the screen: engine, scene, GL, fonts.
void BM_StartToFirstFrame(benchmark::State& state) {
  for (auto _ : state) {
    auto d = drawing(state, "principal_2");
    if (!d) return;
    d->renderer->draw(*d->surface);
    glFinish();
  }
}
BENCHMARK(BM_StartToFirstFrame)
    ->Args({540, 960})
    ->Apply(atPageCanvas)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
