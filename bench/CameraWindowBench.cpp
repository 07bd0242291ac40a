#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "app/App.h"
#include "core/SharedState.h"
#include "frontends/desktop/DesktopWindow.h"
#include "platform/tracking/ImageTarget.h"
#include "tests/support/TempFolder.h"

// The book camera screen in a real window, set up as the window program sets it up, with a
// recording of the cover as the camera: the camera, the recogniser and video decoding on their
// threads beside the window's loop, as a person at the window has them.
namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

struct CameraWindow {
  CameraWindow() {
    shared_state::reset();
    AppOptions options = DesktopWindow::appOptions();
    options.assets = SAUDE_SOURCE_DIR "/assets";
    options.dataDir = data.path();
    options.scene = "livros";
    options.locale = "pt-BR";
    options.camera = SAUDE_SOURCE_DIR "/tests/tracking/data/videos/v0.mp4";
    // No sound card, microphone or speech service needed: the frames are what is measured.
    options.audio = AppOptions::Audio::Silent;
    options.microphone = AppOptions::Microphone::Scripted;
    options.speech = AppOptions::Speech::Scripted;
    options.openUrls = false;
    auto surface = render::WindowSurface::open("Saúde da Família", 540, 960);
    if (!surface) return;
    (*surface)->bind();
    auto created = App::create(
        options, [](const std::string&) {}, [](engine::LogLevel, std::string_view) {});
    if (!created) return;
    app = std::move(*created);
    auto renderer = render::SceneRenderer::create(app->engine());
    if (!renderer) return;
    window =
        std::make_unique<DesktopWindow>(app->engine(), std::move(*surface), std::move(*renderer));
    last = Clock::now();
  }

  bool coverFound() {
    engine::SceneObject* cover = app->engine().find("Capalivro");
    if (!cover) return false;
    const auto* target = cover->getComponent<tracking::ImageTarget>();
    return target && target->status() != tracking::TrackingStatus::NO_POSE;
  }

  // One turn of the window's loop on the real clock, as DesktopWindow::run paces it; its time.
  double turn() {
    const Clock::time_point start = Clock::now();
    const double delta = std::min(0.25, std::chrono::duration<double>(start - last).count());
    last = start;
    window->turn(delta);
    return secondsSince(start);
  }

  const TempFolder data{"saude-bench-camera-window-"};
  std::unique_ptr<App> app;
  std::unique_ptr<DesktopWindow> window;
  Clock::time_point last;
};

double percentile(std::vector<double> values, int percent) {
  std::sort(values.begin(), values.end());
  return values[std::min(values.size() - 1, values.size() * percent / 100)];
}

// Each iteration is one turn of the window that drew a picture with the cover found: the
// frame's time from the start of the turn to its swap. Turns that draw nothing (the camera's
// next picture has not come yet) and turns while the recording's frames show no cover run
// untimed. Counters over the timed frames: the longest, the median and the 95th percentile,
// how many were over 33 ms, and the interval between one drawn frame and the next as a
// person sees it (its median and 95th percentile).
void BM_CameraScreenFrameWithCoverFound(benchmark::State& state) {
  CameraWindow w;
  if (!w.window) {
    state.SkipWithError("no display, GL, app or renderer");
    return;
  }
  const Clock::time_point waiting = Clock::now();
  while (!w.coverFound()) {
    w.turn();
    if (secondsSince(waiting) > 60) {
      state.SkipWithError("the cover was not found in 60 s");
      return;
    }
  }
  std::vector<double> frames;
  std::vector<double> intervals;
  Clock::time_point lastShown{};
  for (auto _ : state) {
    for (;;) {
      const bool found = w.coverFound();
      const std::uint64_t presented = w.window->framesPresented();
      const double seconds = w.turn();
      if (w.window->framesPresented() == presented) continue;
      const Clock::time_point shown = Clock::now();
      if (lastShown != Clock::time_point{})
        intervals.push_back(std::chrono::duration<double>(shown - lastShown).count());
      lastShown = shown;
      if (!found) continue;
      frames.push_back(seconds);
      state.SetIterationTime(seconds);
      break;
    }
  }
  const auto over = std::count_if(frames.begin(), frames.end(), [](double t) { return t > 0.033; });
  state.counters["longest_ms"] = percentile(frames, 100) * 1e3;
  state.counters["median_ms"] = percentile(frames, 50) * 1e3;
  state.counters["p95_ms"] = percentile(frames, 95) * 1e3;
  state.counters["over_33ms"] = static_cast<double>(over);
  state.counters["interval_median_ms"] = percentile(intervals, 50) * 1e3;
  state.counters["interval_p95_ms"] = percentile(intervals, 95) * 1e3;
}
BENCHMARK(BM_CameraScreenFrameWithCoverFound)
    ->UseManualTime()
    ->Iterations(300)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
