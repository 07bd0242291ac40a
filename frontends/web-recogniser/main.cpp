// The recogniser in a Web Worker of its own: a second wasm instance, so that the page's frames
// do not wait for it (the browser build has no threads). The page's WorkerTracking posts it the
// camera's frames (recogniser-worker.js); each is recognised at once by the same CameraTracking
// as in the page, over the packaged targets of this program's own package, and what it reports
// goes back in one message a frame:
//   {"reports": [{"target", "status", "info", "pose": [x, y, z, ex, ey, ez]}], "problem": N}
// (status, info and pose null where the report has none); before the first, {"ready": ""}, or
// {"failed": LINE} when the targets cannot be loaded; {"log": LINE} for the recogniser's lines.
#include <emscripten.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <vector>

#include "platform/camera/CameraSource.h"
#include "platform/engine/Engine.h"
#include "platform/engine/InlineWorker.h"
#include "platform/tracking/CameraTracking.h"

namespace {

// The frame the page handed over, as the recogniser's camera.
class HandedCamera : public camera::CameraSource {
 public:
  camera::CameraFramePtr latestFrame() const override { return frame_; }
  void focus(std::optional<engine::Vector2>) override {}
  void hand(camera::CameraFramePtr frame) { frame_ = std::move(frame); }

 private:
  camera::CameraFramePtr frame_;
};

struct Recogniser {
  engine::Engine engine;
  HandedCamera camera;
  std::unique_ptr<tracking::CameraTracking> tracking;
  nlohmann::json reports = nlohmann::json::array();
  std::vector<std::uint8_t> buffer;
};

Recogniser* recogniser = nullptr;

// clang-format off
EM_JS(void, saude_recogniser_answer, (const char* json), {
  postMessage(UTF8ToString(json));
});

EM_JS(void, saude_recogniser_said, (const char* kind, const char* line), {
  const said = {};
  said[UTF8ToString(kind)] = UTF8ToString(line);
  postMessage(JSON.stringify(said));
});
// clang-format on

nlohmann::json toJson(const tracking::TargetReport& report) {
  nlohmann::json out = {
      {"target", report.target}, {"status", nullptr}, {"info", nullptr}, {"pose", nullptr}};
  if (report.status) out["status"] = int(*report.status);
  if (report.info) out["info"] = int(*report.info);
  if (report.pose) {
    const auto& p = *report.pose;
    out["pose"] = {p.position.x, p.position.y, p.position.z, p.euler.x, p.euler.y, p.euler.z};
  }
  return out;
}

}  // namespace

extern "C" {

// Where the page's worker script puts the next frame's RGB bytes.
EMSCRIPTEN_KEEPALIVE std::uint8_t* saude_recogniser_buffer(int size) {
  recogniser->buffer.resize(std::size_t(size));
  return recogniser->buffer.data();
}

EMSCRIPTEN_KEEPALIVE void saude_recogniser_frame(int width, int height, double index,
                                                 double opening, double seconds) {
  Recogniser& r = *recogniser;
  if (!r.tracking) return;
  auto frame = std::make_shared<camera::CameraFrame>();
  frame->width = width;
  frame->height = height;
  frame->index = std::uint64_t(index);
  frame->opening = std::uint64_t(opening);
  frame->rgb = r.buffer;
  r.camera.hand(std::move(frame));
  r.tracking->step(seconds);
  // The reports are posted to this instance's main thread, which the frame runs.
  r.engine.frame(0);
  const nlohmann::json answer = {{"reports", std::exchange(r.reports, nlohmann::json::array())},
                                 {"problem", int(r.tracking->scanProblem())}};
  saude_recogniser_answer(answer.dump().c_str());
}
}

int main() {
  recogniser = new Recogniser;
  recogniser->engine.resources().setRoot("/assets");
  auto tracking = tracking::CameraTracking::create(recogniser->engine, recogniser->camera, {},
                                                   std::make_unique<engine::InlineWorker>());
  if (!tracking) {
    saude_recogniser_said("failed", tracking.error().message.c_str());
    return 0;
  }
  recogniser->tracking = std::move(*tracking);
  // Its lines go to the page's log.
  recogniser->engine.log().addSink([](engine::LogLevel, std::string_view text) {
    saude_recogniser_said("log", std::string(text).c_str());
  });
  recogniser->tracking->connect([](const tracking::TargetReport& report) {
    recogniser->reports.push_back(toJson(report));
    return 1;
  });
  saude_recogniser_said("ready", "");
  // The runtime stays for the page's messages.
  return 0;
}
