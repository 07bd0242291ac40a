// A page's program for the browser camera and microphone tests (media.test.js): the camera's
// frames go to the recogniser as in the app, and what arrived is told to the page in
// Module.probe: each frame's size and mean brightness, the recogniser's reports and the time of
// each of its steps, the microphone's clip once it is full.
#include <emscripten.h>
#include <emscripten/html5.h>

#include <cstdio>
#include <memory>

#include "platform/engine/Engine.h"
#include "platform/engine/InlineWorker.h"
#include "platform/tracking/CameraTracking.h"
#include "platform/web/BrowserCamera.h"
#include "platform/web/BrowserMicrophone.h"
#include "platform/web/RecognitionPacer.h"
#include "platform/web/WorkerTracking.h"

namespace {

struct Probe {
  engine::Engine engine;
  camera::BrowserCamera camera{engine.log(), "0"};
  std::unique_ptr<tracking::CameraTracking> tracking;
  // The recogniser in its worker instead, when the page asks for it.
  std::unique_ptr<tracking::WorkerTracking> worker;
  tracking::RecognitionPacer pacer;
  speech::BrowserMicrophone microphone{engine};
  std::shared_ptr<engine::AudioClip> clip;
  std::uint64_t seen = 0;
  // The last frame handed to the recogniser.
  std::uint64_t recognised = 0;
  // Frames skipped, as in a hidden tab.
  bool held = false;
};

Probe* probe = nullptr;

// The JavaScript stays as written.
// clang-format off
EM_JS(void, probe_tell_frame, (int index, int opening, int width, int height, double mean), {
  Module.probe.frames.push({index: index, opening: opening, width: width, height: height,
                            mean: mean});
});

EM_JS(void, probe_tell_step, (int index, double milliseconds), {
  Module.probe.steps.push({index: index, milliseconds: milliseconds});
});

EM_JS(void, probe_tell_report, (const char* target, int status, int index), {
  Module.probe.reports.push({target: UTF8ToString(target), status: status, index: index});
});

EM_JS(void, probe_tell_clip, (const float* samples, int count, int rate), {
  Module.probe.clip = {rate: rate, samples: Array.from(HEAPF32.subarray(samples >> 2,
                                                                        (samples >> 2) + count))};
});

EM_JS(void, probe_tell_frame_time, (double milliseconds), {
  Module.probe.frameTimes.push(milliseconds);
});

// 0: the recogniser in the page; 1: in its worker; 2: in a worker whose script is missing.
EM_JS(int, probe_wants_worker, (), {
  return Module.probe.worker;
});

EM_JS(void, probe_ready, (), {
  Module.probe.ready = true;
});
// clang-format on

double meanBrightness(const camera::CameraFrame& frame) {
  double sum = 0;
  const std::size_t pixels = std::size_t(frame.width) * std::size_t(frame.height);
  for (std::size_t i = 0; i < pixels; ++i)
    sum += 0.299 * frame.rgb[3 * i] + 0.587 * frame.rgb[3 * i + 1] + 0.114 * frame.rgb[3 * i + 2];
  return pixels == 0 ? 0 : sum / double(pixels);
}

void frame() {
  Probe& p = *probe;
  probe_tell_frame_time(emscripten_get_now());
  if (p.held) return;
  p.camera.poll();
  auto latest = p.camera.latestFrame();
  if (latest && latest->index != p.seen) {
    p.seen = latest->index;
    probe_tell_frame(int(latest->index), int(latest->opening), latest->width, latest->height,
                     meanBrightness(*latest));
  }
  if (p.tracking) {
    p.pacer.run([&] {
      const double start = emscripten_get_now();
      p.tracking->step(p.engine.clock().now());
      if (!latest || latest->index == p.recognised) return;
      p.recognised = latest->index;
      probe_tell_step(int(p.recognised), emscripten_get_now() - start);
    });
  }
  if (p.worker) p.worker->poll(p.engine.clock().now());
  p.engine.frame(1.0 / 60);
  if (p.clip && p.microphone.position("") >= p.clip->samples.size()) {
    probe_tell_clip(p.clip->samples.data(), int(p.clip->samples.size()), p.clip->sampleRate);
    p.microphone.end("");
    p.clip = nullptr;
  }
}

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE void probe_open_camera() {
  probe->camera.open();
}

// What share of the time the recogniser may take (RecognitionPacer), from the next step on.
EMSCRIPTEN_KEEPALIVE void probe_pace(double share) {
  probe->pacer = tracking::RecognitionPacer(share);
}

EMSCRIPTEN_KEEPALIVE void probe_close_camera() {
  probe->camera.close();
}

EMSCRIPTEN_KEEPALIVE int probe_camera_open() {
  return probe->camera.isOpen() ? 1 : 0;
}

// A clip of `seconds` at `rate` that fills once; the page gets its samples when it is full.
EMSCRIPTEN_KEEPALIVE void probe_start_microphone(int seconds, int rate) {
  probe->clip = probe->microphone.start("", false, seconds, rate);
}

EMSCRIPTEN_KEEPALIVE void probe_hold(int held) {
  probe->held = held != 0;
}

EMSCRIPTEN_KEEPALIVE int probe_microphone_position() {
  return int(probe->microphone.position(""));
}

EMSCRIPTEN_KEEPALIVE int probe_microphone_recording() {
  return probe->microphone.isRecording("") ? 1 : 0;
}
}

int main() {
  probe = new Probe;
  probe->engine.log().addSink([](engine::LogLevel level, std::string_view text) {
    std::printf("%s\n", engine::Log::formatLine(level, text).c_str());
  });
  probe->engine.resources().setRoot("/assets");
  auto tell = [](const tracking::TargetReport& report) {
    if (report.status)
      probe_tell_report(report.target.c_str(), int(*report.status), int(probe->seen));
    return 1;
  };
  if (const int wanted = probe_wants_worker()) {
    probe->worker = tracking::WorkerTracking::start(
        probe->engine, probe->camera,
        wanted == 1 ? "saude-recogniser.js" : "saude-recogniser-missing.js");
    if (probe->worker) probe->worker->connect(tell);
    probe_ready();
    emscripten_set_main_loop(frame, 0, false);
    return 0;
  }
  auto tracking = tracking::CameraTracking::create(probe->engine, probe->camera, {},
                                                   std::make_unique<engine::InlineWorker>());
  if (!tracking) {
    probe->engine.log().error(tracking.error().message);
  } else {
    probe->tracking = std::move(*tracking);
    probe->tracking->connect(tell);
  }
  probe_ready();
  emscripten_set_main_loop(frame, 0, false);
  return 0;
}
