#include <benchmark/benchmark.h>

#include <kissfft/kiss_fftr.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "core/ManagerLinks.h"
#include "core/SharedState.h"
#include "platform/engine/AudioSource.h"
#include "platform/engine/Engine.h"
#include "platform/tracking/ScriptedTracking.h"
#include "scenes/SceneCatalogue.h"

namespace {

constexpr double kFrame = 1.0 / 60;

// The book scene with its fourteen covers found, every doctor waving and speaking; the
// greetings loop so that they go on speaking however long the benchmark runs.
void BM_LivrosFrameFourteenSpeaking(benchmark::State& state) {
  shared_state::reset();
  engine::Engine e;
  e.resources().setRoot(std::string(SAUDE_SOURCE_DIR) + "/assets");
  e.log().addSink([](engine::LogLevel, std::string_view) {});
  scenes::registerScenes(e);
  if (!e.loadSceneNow("livros")) {
    state.SkipWithError("the livros scene did not load");
    return;
  }
  e.frame(kFrame);
  tracking::ScriptedTracking tracking(e);
  for (const auto& capa : ManagerLinks::capas())
    (void)tracking.report(capa.alvo, "TRACKED", "");
  e.runFor(1.1, kFrame);
  int speaking = 0;
  e.forEachObject([&](engine::SceneObject& object) {
    auto* source = object.getComponent<engine::AudioSource>();
    if (!source || !object.activeInHierarchy() || !source->isPlaying()) return;
    if (object.name().rfind("voz", 0) == 0 && object.parent() &&
        object.parent()->name() != "Conteudo") {
      source->loop = true;
      ++speaking;
    }
  });
  if (speaking != 14) {
    state.SkipWithError("not every cover doctor is speaking");
    return;
  }
  for (auto _ : state)
    e.frame(kFrame);
  state.counters["speaking"] = speaking;
}
BENCHMARK(BM_LivrosFrameFourteenSpeaking)->Unit(benchmark::kMicrosecond);

std::vector<float> speechLikeSamples(std::size_t count) {
  std::vector<float> samples(count);
  for (std::size_t i = 0; i < count; ++i) {
    double t = static_cast<double>(i) / 48000;
    samples[i] = static_cast<float>(0.3 * std::sin(2 * std::numbers::pi * 950 * t) +
                                    0.2 * std::sin(2 * std::numbers::pi * 1900 * t) +
                                    0.1 * std::sin(2 * std::numbers::pi * 2850 * t));
  }
  return samples;
}

// One read of a playing source's spectrum: the window copied from the clip at the play
// position, the transform, the 256 magnitudes.
void BM_SpectrumRead(benchmark::State& state) {
  engine::Engine e;
  auto& source = e.createObject("voz").addComponent<engine::AudioSource>();
  auto clip = std::make_shared<engine::AudioClip>();
  clip->name = "fala";
  clip->sampleRate = 48000;
  clip->channels = 1;
  clip->samples = speechLikeSamples(48000 * 4);
  source.clip = clip;
  source.loop = true;
  source.play();
  e.runFrames(30, kFrame);
  engine::AudioSource::Spectrum bands;
  for (auto _ : state) {
    source.spectrum(bands);
    benchmark::DoNotOptimize(bands.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_SpectrumRead);

// The bare transform of the same 512 samples, as the yardstick of the read above.
void BM_BareKissFftr(benchmark::State& state) {
  auto samples = speechLikeSamples(512);
  kiss_fftr_cfg config = kiss_fftr_alloc(512, 0, nullptr, nullptr);
  kiss_fft_cpx out[257];
  for (auto _ : state) {
    kiss_fftr(config, samples.data(), out);
    benchmark::DoNotOptimize(out);
    benchmark::ClobberMemory();
  }
  kiss_fftr_free(config);
}
BENCHMARK(BM_BareKissFftr);

}  // namespace

BENCHMARK_MAIN();
