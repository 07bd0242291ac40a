#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/camera/CameraSource.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Poster.h"
#include "platform/tracking/CameraTracking.h"
#include "platform/tracking/ScanAdvisor.h"
#include "platform/tracking/TrackingSource.h"
#include "platform/web/RecognitionPacer.h"

namespace tracking {

// The recogniser in a Web Worker, a second wasm instance (frontends/web-recogniser), so that
// the page's frames never wait for it: the browser build has no threads, but a worker needs no
// shared memory. Once a frame, poll() hands the worker the camera's newest frame when it has
// answered the one before (a transferred copy, as a recogniser thread takes the newest frame
// on the desktop) and delivers what it answered: the same reports and scan advice as the
// recogniser in the page gives, some frames later. The worker (4.5 MB of wasm and 1.8 MB of
// targets) is started when the camera first gives a frame, not with the page. The worker's own
// lines go to the log. A worker that fails (its script missing, say) is one line, and the
// recogniser then runs in the page's frames, paced (RecognitionPacer), as where there are no
// workers.
//
//   auto tracking = WorkerTracking::start(engine, camera, "saude-recogniser.js");
//   if (!tracking) ...;                    // no workers here: recognise in the frame
//   engine.addFramePoller([&] { tracking->poll(engine.clock().now()); });
class WorkerTracking : public TrackingSource, public ScanAdvisor {
 public:
  // nullptr where the program runs with no Web Workers (node, for one).
  static std::unique_ptr<WorkerTracking> start(engine::Engine& engine, camera::CameraSource& camera,
                                               const std::string& script);
  ~WorkerTracking() override;
  WorkerTracking(const WorkerTracking&) = delete;
  WorkerTracking& operator=(const WorkerTracking&) = delete;

  void connect(ReportSink sink) override;
  ScanProblem scanProblem() const override;

  void poll(double seconds);

 private:
  WorkerTracking(engine::Engine& engine, camera::CameraSource& camera, std::string script);
  void take(const std::string& message);
  void fallBack();

  engine::Engine& engine_;
  camera::CameraSource& camera_;
  std::string script_;
  // The browser's handle of the worker; 0 before the camera's first frame, and after a failure.
  int worker_ = 0;
  bool ready_ = false;
  bool busy_ = false;
  bool failed_ = false;
  std::uint64_t lastIndex_ = 0;
  ReportSink sink_;
  ScanProblem problem_ = ScanProblem::None;
  // The recogniser in the page, once the worker failed.
  std::unique_ptr<CameraTracking> inPage_;
  RecognitionPacer pacer_;
  engine::Poster poster_;  // last: what it posts touches the members above
};

}  // namespace tracking
