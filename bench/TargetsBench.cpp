// The browser build's targets, measured by the same program in both builds and printed side by
// side, with the ratio, by bench/side-by-side (bench/README.md): the recogniser per 640x480
// frame, searching and tracking, over the same frames; the store's load and save of a file of
// 10,000 entries; the lip-sync step of fourteen speaking avatars (one frame of the book scene).
#include <benchmark/benchmark.h>
#include <opencv2/core.hpp>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "bench/FourteenSpeaking.h"
#include "health/ArquivoMedidas.h"
#include "platform/engine/Resources.h"
#include "platform/tracking/ImageRecognizer.h"
#include "platform/tracking/TargetDatabase.h"
#include "tests/support/TempFolder.h"

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr double kFrame = 1.0 / 60;

// The frames as ffmpeg wrote them at the build, 8-bit grey one after another: the browser
// build has no image or video codecs of OpenCV's, and both builds then read the same bytes.
std::vector<cv::Mat> readFrames(const std::string& name) {
  std::ifstream in(std::string(SAUDE_BENCH_FRAMES) + "/" + name, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<cv::Mat> frames;
  const std::size_t size = static_cast<std::size_t>(kWidth) * kHeight;
  for (std::size_t at = 0; at + size <= bytes.size(); at += size) {
    cv::Mat frame(kHeight, kWidth, CV_8UC1);
    std::copy_n(bytes.data() + at, size, frame.data);
    frames.push_back(frame);
  }
  return frames;
}

const tracking::TargetDatabase* database() {
  static const auto loaded = [] {
    cv::setNumThreads(1);
    engine::Resources resources;
    resources.setRoot(std::string(SAUDE_SOURCE_DIR) + "/assets");
    return tracking::TargetDatabase::load(resources);
  }();
  return loaded.ok() ? &*loaded : nullptr;
}

void search(benchmark::State& state, const char* file) {
  const auto frames = readFrames(file);
  if (frames.empty() || !database()) {
    state.SkipWithError("no frame or no target database");
    return;
  }
  tracking::ImageRecognizer recognizer(*database());
  std::size_t found = 0;
  for (auto _ : state)
    found += recognizer.detect(frames.front()).size();
  state.counters["found"] = static_cast<double>(found) / static_cast<double>(state.iterations());
}

// A search of a frame that shows a cover, against every target.
void BM_SearchCover(benchmark::State& state) {
  search(state, "p00001.grey");
}
BENCHMARK(BM_SearchCover)->Unit(benchmark::kMillisecond);

// A search of a frame of clutter, where nothing is found.
void BM_SearchClutter(benchmark::State& state) {
  search(state, "n00001.grey");
}
BENCHMARK(BM_SearchClutter)->Unit(benchmark::kMillisecond);

// The video's middle third, where the cover is in view, followed frame after frame; each pass
// finds the cover again first, outside the timing.
void BM_TrackCover(benchmark::State& state) {
  const auto frames = readFrames("v0.grey");
  if (frames.size() < 3 || !database()) {
    state.SkipWithError("no video frames or no target database");
    return;
  }
  const std::size_t first = frames.size() / 3, last = 2 * frames.size() / 3;
  tracking::ImageRecognizer recognizer(*database());
  std::size_t k = last;
  std::size_t seen = 0;
  for (auto _ : state) {
    if (k == last) {
      state.PauseTiming();
      recognizer.reset();
      recognizer.process(frames[first]);
      k = first + 1;
      state.ResumeTiming();
    }
    seen += recognizer.process(frames[k++]).size();
  }
  state.counters["seen"] = static_cast<double>(seen) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_TrackCover)->Unit(benchmark::kMillisecond);

// A heart-rate file of 10,000 entries in a folder of its own.
struct StoreFile {
  StoreFile() {
    for (int i = 0; i < 10000; ++i)
      ArquivoMedidas::acrescenta(document, {0, "05/03/2026 14:07", std::to_string(60 + i % 100)});
    document.status = 200;
    ok = ArquivoMedidas::grava(file, document).ok();
  }
  const TempFolder folder{"saude-bench-targets-"};
  const std::filesystem::path file = folder / "batimentos.json";
  GameData document;
  bool ok = false;
};

// The file read and parsed into the store's document.
void BM_StoreLoad10000(benchmark::State& state) {
  StoreFile store;
  if (!store.ok) {
    state.SkipWithError("the file could not be written");
    return;
  }
  std::size_t entries = 0;
  for (auto _ : state) {
    auto document = ArquivoMedidas::ler(store.file);
    if (!document.ok()) {
      state.SkipWithError(document.error().message.c_str());
      return;
    }
    entries = document->data ? document->data->size() : 0;
  }
  state.counters["entries"] = static_cast<double>(entries);
}
BENCHMARK(BM_StoreLoad10000)->Unit(benchmark::kMillisecond);

// The document written as text and saved durably over the file (temporary file, sync, rename).
void BM_StoreSave10000(benchmark::State& state) {
  StoreFile store;
  if (!store.ok) {
    state.SkipWithError("the file could not be written");
    return;
  }
  for (auto _ : state) {
    if (auto saved = ArquivoMedidas::grava(store.file, store.document); !saved.ok()) {
      state.SkipWithError(saved.error().message.c_str());
      return;
    }
  }
}
BENCHMARK(BM_StoreSave10000)->Unit(benchmark::kMillisecond);

// One frame of the book scene with its fourteen doctors speaking: each one's lip-sync step
// (three bands of what it plays, three mouth shapes, the blink) is almost all of it.
void BM_LipSyncFourteenSpeaking(benchmark::State& state) {
  bench::FourteenSpeaking scene(kFrame);
  if (!scene.error.empty()) {
    state.SkipWithError(scene.error.c_str());
    return;
  }
  for (auto _ : state)
    scene.e.frame(kFrame);
}
BENCHMARK(BM_LipSyncFourteenSpeaking)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
