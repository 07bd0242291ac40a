#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "core/SharedState.h"
#include "health/ArquivoMedidas.h"
#include "health/GerenciadorMedidas.h"
#include "platform/engine/Engine.h"
#include "scenes/SceneCatalogue.h"

namespace {

constexpr double kFrame = 1.0 / 60;

std::string documentOf(int n) {
  GameData doc;
  for (int i = 0; i < n; ++i)
    ArquivoMedidas::acrescenta(doc, {0, "05/03/2026 14:07", std::to_string(60 + i % 100)});
  doc.status = 200;
  return ArquivoMedidas::serializa(doc);
}

void writeFile(const std::filesystem::path& file, const std::string& bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << bytes;
}

std::filesystem::path freshFolder() {
  auto folder =
      std::filesystem::temp_directory_path() / ("saude-bench-store-" + std::to_string(getpid()));
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  return folder;
}

// A save through the diary's button on a heart-rate file of N entries: read, append, durable
// write, list rebuilt. Between presses, untimed, the file goes back to N entries and a frame
// removes the old rows.
void BM_SaveThroughButton(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const auto folder = freshFolder();
  const auto file = folder / "databatimentos.json";
  const std::string text = documentOf(n);
  writeFile(file, text);
  shared_state::reset();
  GerenciadorMedidas::tipoParamscene = 1;
  engine::Engine e;
  e.setPersistentDataPath(folder);
  scenes::registerScenes(e);
  if (!e.loadSceneNow("Batimentos").ok()) {
    state.SkipWithError("scene did not load");
    return;
  }
  e.frame(kFrame);
  auto* diary = e.find("Canvas")->getComponent<GerenciadorMedidas>();
  diary->Slider_changed(72);
  for (auto _ : state) {
    diary->btGravar();
    state.PauseTiming();
    e.frame(kFrame);
    writeFile(file, text);
    state.ResumeTiming();
  }
  state.SetComplexityN(n);
  std::filesystem::remove_all(folder);
}

// The store's own JSON work for one save: the document read from the text and written back.
void BM_StoreJson(benchmark::State& state) {
  const std::string text = documentOf(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    auto doc = ArquivoMedidas::interpreta(text);
    benchmark::DoNotOptimize(ArquivoMedidas::serializa(*doc));
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

// The yardstick: a plain parse and dump of the same text.
void BM_PlainJson(benchmark::State& state) {
  const std::string text = documentOf(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    auto json = nlohmann::json::parse(text);
    benchmark::DoNotOptimize(json.dump());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

BENCHMARK(BM_SaveThroughButton)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);
BENCHMARK(BM_StoreJson)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainJson)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
