/*
 * Keeps a Web Worker behind an integer handle: the EM_JS functions hold it and its queue of
 * answers on Module, and poll() drains that queue as JSON before it posts at most one frame. A
 * frame goes out only when ready_ is set and busy_ and failed_ are not. Reports pass through
 * poster_ to the sink. A failure replaces the worker with inPage_, to which connect(),
 * scanProblem() and poll() then forward.
 */
#include "platform/web/WorkerTracking.h"

#include <emscripten.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <vector>

#include "platform/engine/InlineWorker.h"

namespace {

// The JavaScript stays as written.
// clang-format off
EM_JS(int, saude_worker_supported, (), {
  return typeof Worker !== "undefined" && typeof document !== "undefined" ? 1 : 0;
});

// Handles count from 1, which leaves 0 to mean that the constructor threw. A script that fails to
// load raises onerror later instead, so that failure is queued as an ordinary answer and take()
// handles it. Answers wait in the queue because they arrive between frames.
EM_JS(int, saude_worker_start, (const char* script), {
  Module.saudeWorkers = Module.saudeWorkers || {next: 1, open: {}};
  const url = UTF8ToString(script);
  let worker;
  try {
    worker = new Worker(url);
  } catch (e) {
    return 0;
  }
  const entry = {worker: worker, answers: []};
  worker.onmessage = (e) => entry.answers.push(e.data);
  worker.onerror = (e) => {
    entry.answers.push(JSON.stringify(
        {failed: "recogniser: its worker " + url + " failed: " +
                 (e.message || "no reason given")}));
    e.preventDefault();
  };
  const id = Module.saudeWorkers.next++;
  Module.saudeWorkers.open[id] = entry;
  return id;
});

// slice copies the pixels out of the wasm heap; the transfer list then detaches that copy, which
// the heap's own buffer could not undergo. The id must belong to an open worker.
EM_JS(void, saude_worker_post, (int id, const unsigned char* rgb, int size, int width,
                                int height, double index, double opening, double seconds), {
  const bytes = HEAPU8.slice(rgb, rgb + size);
  Module.saudeWorkers.open[id].worker.postMessage(
      {rgb: bytes, width: width, height: height, index: index, opening: opening,
       seconds: seconds}, [bytes.buffer]);
});

// The size of the next answer with its terminating zero, 0 when there is none.
EM_JS(int, saude_worker_peek, (int id), {
  const entry = Module.saudeWorkers.open[id];
  if (!entry) return 0;
  const answers = entry.answers;
  return answers.length > 0 ? lengthBytesUTF8(answers[0]) + 1 : 0;
});

// Call only after a peek above 0, with a buffer of that size: stringToUTF8 writes the terminating
// zero within it.
EM_JS(void, saude_worker_pop, (int id, char* out, int size), {
  stringToUTF8(Module.saudeWorkers.open[id].answers.shift(), out, size);
});

// Answers still queued are dropped with the entry. A handle that is not open is ignored.
EM_JS(void, saude_worker_stop, (int id), {
  const entry = Module.saudeWorkers.open[id];
  if (!entry) return;
  delete Module.saudeWorkers.open[id];
  entry.worker.terminate();
});
// clang-format on

}  // namespace

namespace tracking {

std::unique_ptr<WorkerTracking> WorkerTracking::start(engine::Engine& engine,
                                                      camera::CameraSource& camera,
                                                      const std::string& script) {
  if (!saude_worker_supported()) return nullptr;
  // The constructor is private, so std::make_unique cannot reach it.
  return std::unique_ptr<WorkerTracking>(new WorkerTracking(engine, camera, script));
}

WorkerTracking::WorkerTracking(engine::Engine& engine, camera::CameraSource& camera,
                               std::string script)
    : engine_(engine), camera_(camera), script_(std::move(script)), poster_(engine.poster()) {}

WorkerTracking::~WorkerTracking() {
  if (worker_ != 0) saude_worker_stop(worker_);
}

void WorkerTracking::connect(ReportSink sink) {
  // The sink is kept even when forwarded, since fallBack() hands it to a recogniser made later.
  sink_ = std::move(sink);
  if (inPage_) inPage_->connect(sink_);
}

ScanProblem WorkerTracking::scanProblem() const {
  return inPage_ ? inPage_->scanProblem() : problem_;
}

void WorkerTracking::poll(double seconds) {
  if (inPage_) {
    pacer_.run([&] { inPage_->step(seconds); });
    return;
  }
  // The worker and its targets are loaded when the camera first gives a frame, not with the
  // page.
  if (worker_ == 0) {
    // After a failure with no recogniser in the page either, worker_ is 0 again; failed_ prevents
    // a new start on every frame.
    if (failed_ || !camera_.latestFrame()) return;
    worker_ = saude_worker_start(script_.c_str());
    if (worker_ == 0) {
      failed_ = true;
      engine_.log().error("recogniser: cannot start its worker " + script_);
      fallBack();
      return;
    }
  }
  for (int size = saude_worker_peek(worker_); size > 0; size = saude_worker_peek(worker_)) {
    // The size counts the terminating zero: for "{}" it is 3, so 3 bytes are written and the
    // string is cut back to 2.
    std::string message(std::size_t(size), '\0');
    saude_worker_pop(worker_, message.data(), size);
    message.resize(std::size_t(size - 1));
    take(message);
    // take() may have stopped the worker. If the recogniser in the page could not be made, the
    // loop ends anyway, as peek gives 0 for handle 0.
    if (inPage_) return;
  }
  if (!ready_ || busy_ || failed_) return;
  auto frame = camera_.latestFrame();
  if (!frame || frame->index == lastIndex_) return;
  lastIndex_ = frame->index;
  busy_ = true;
  saude_worker_post(worker_, frame->rgb.data(), int(frame->rgb.size()), frame->width, frame->height,
                    double(frame->index), double(frame->opening), seconds);
}

void WorkerTracking::take(const std::string& message) {
  // With false as its last argument, parse returns a discarded value instead of throwing, and the
  // object test refuses it.
  const auto answer = nlohmann::json::parse(message, nullptr, false);
  if (!answer.is_object()) return;
  if (answer.contains("ready")) ready_ = true;
  if (answer.contains("log")) engine_.log().error(answer.value("log", ""));
  if (answer.contains("failed")) {
    failed_ = true;
    engine_.log().error(answer.value("failed", ""));
    fallBack();
    return;
  }
  if (!answer.contains("reports")) return;
  // Cleared before the array check, so that an answer with malformed reports still lets the next
  // frame go out.
  busy_ = false;
  if (!answer["reports"].is_array()) return;
  std::vector<TargetReport> reports;
  for (const auto& r : answer["reports"]) {
    if (!r.is_object()) continue;
    TargetReport report{r.value("target", ""), std::nullopt, std::nullopt, std::nullopt};
    // An absent key gives null, which fails the type tests below and leaves that part of the
    // report empty.
    const auto status = r.value("status", nlohmann::json());
    const auto info = r.value("info", nlohmann::json());
    const auto p = r.value("pose", nlohmann::json());
    if (status.is_number_integer()) report.status = TrackingStatus(status.get<int>());
    if (info.is_number_integer()) report.info = TrackingStatusInfo(info.get<int>());
    // A pose needs exactly six numbers, three for each half. Otherwise it is left out, but the
    // report is still delivered.
    if (p.is_array() && p.size() == 6 &&
        std::all_of(p.begin(), p.end(), [](const auto& v) { return v.is_number(); })) {
      report.pose = Pose{{p[0].get<float>(), p[1].get<float>(), p[2].get<float>()},
                         {p[3].get<float>(), p[4].get<float>(), p[5].get<float>()}};
    }
    reports.push_back(std::move(report));
  }
  // Delivered where the frame runs posted work, as the recogniser's reports are elsewhere.
  poster_.post(
      [this, reports = std::move(reports), problem = ScanProblem(answer.value("problem", 0))] {
        // Set in the posted work, so that scanProblem() changes together with the reports, and
        // even when no sink is connected.
        problem_ = problem;
        if (!sink_) return;
        for (const auto& report : reports)
          sink_(report);
      });
}

void WorkerTracking::fallBack() {
  if (worker_ != 0) saude_worker_stop(worker_);
  // Zeroed so that the destructor does not stop the worker a second time.
  worker_ = 0;
  auto inPage =
      CameraTracking::create(engine_, camera_, {}, std::make_unique<engine::InlineWorker>());
  if (!inPage) {
    engine_.log().error(inPage.error().message);
    return;
  }
  inPage_ = std::move(*inPage);
  inPage_->connect(sink_);
}

}  // namespace tracking
