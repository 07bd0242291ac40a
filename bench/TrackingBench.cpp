// The recogniser's time per 640x480 frame on one core: a search against every target, and the
// frame-to-frame following of a cover along the committed video. Recall and error figures come
// from recognition_eval over a generated evaluation set (bench/README.md).
#include <benchmark/benchmark.h>
#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>
#include <opencv2/videoio.hpp>

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Resources.h"
#include "platform/tracking/ImageRecognizer.h"
#include "platform/tracking/TargetDatabase.h"

namespace {

const std::string kData = std::string(SAUDE_SOURCE_DIR) + "/tests/tracking/data";

const tracking::TargetDatabase& database() {
  static const tracking::TargetDatabase loaded = [] {
    cv::setNumThreads(1);
    engine::Resources resources;
    resources.setRoot(std::string(SAUDE_SOURCE_DIR) + "/assets");
    return *tracking::TargetDatabase::load(resources);
  }();
  return loaded;
}

void detect(benchmark::State& state, const char* file) {
  tracking::ImageRecognizer recognizer(database());
  cv::Mat grey = cv::imread(kData + "/frames/" + file, cv::IMREAD_GRAYSCALE);
  std::size_t found = 0;
  for (auto _ : state)
    found += recognizer.detect(grey).size();
  benchmark::DoNotOptimize(found);
}

void BM_DetectCoverAgainstAllTargets(benchmark::State& state) {
  detect(state, "p00001.jpg");
}
BENCHMARK(BM_DetectCoverAgainstAllTargets)->Unit(benchmark::kMillisecond);

void BM_DetectOnClutter(benchmark::State& state) {
  detect(state, "n00001.jpg");
}
BENCHMARK(BM_DetectOnClutter)->Unit(benchmark::kMillisecond);

// Frames of the video while the cover is fully in view, followed one after another; each pass
// starts by finding the cover again, outside the timing.
void BM_TrackCover(benchmark::State& state) {
  std::vector<cv::Mat> frames;
  cv::VideoCapture capture(kData + "/videos/v0.mp4");
  for (cv::Mat picture; capture.read(picture);) {
    cv::Mat grey;
    cv::cvtColor(picture, grey, cv::COLOR_BGR2GRAY);
    frames.push_back(grey);
  }
  // The middle third of the video holds the cover in view.
  const std::size_t first = frames.size() / 3, last = 2 * frames.size() / 3;
  tracking::ImageRecognizer recognizer(database());
  std::size_t k = last;
  for (auto _ : state) {
    if (k == last) {
      state.PauseTiming();
      recognizer.reset();
      recognizer.process(frames[first]);
      k = first + 1;
      state.ResumeTiming();
    }
    benchmark::DoNotOptimize(recognizer.process(frames[k++]));
  }
}
BENCHMARK(BM_TrackCover)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
