#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/camera/CameraSource.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Poster.h"
#include "platform/engine/ThreadWorker.h"
#include "platform/tracking/CameraIntrinsics.h"
#include "platform/tracking/FrameQuality.h"
#include "platform/tracking/ImageRecognizer.h"
#include "platform/tracking/ScanAdvisor.h"
#include "platform/tracking/TargetDatabase.h"
#include "platform/tracking/TargetStatusTracker.h"
#include "platform/tracking/TrackingSource.h"

namespace tracking {

// The recogniser as a tracking source: it takes the camera's newest frame, finds and follows
// the printed pages in it, and reports each target's status and status information when they
// change and its pose on every frame it is seen. Reports reach the sink on the main thread
// through the engine's posting, in the order they were made.
//
// Either in step with the engine's clock (the console: step() from a frame poller, so the same
// video gives the same reports on every run), or on its worker (start(), the desktop: a thread
// of its own).
//
//   auto tracking = CameraTracking::create(engine, camera);
//   (*tracking)->connect([&engine](const TargetReport& r) { return deliver(engine, r); });
//   (*tracking)->start();
class CameraTracking : public TrackingSource, public ScanAdvisor {
 public:
  // Frames narrower or lower than this are skipped: the recogniser's features keep 31 pixels
  // from every border, so a smaller frame has no room for one.
  static constexpr int kMinFrameSide = 64;

  struct Options {
    double fieldOfViewDegrees = CameraIntrinsics::kDefaultFieldOfView;
    // No page found for this long: the pictures' problem becomes advice.
    double adviseAfterSeconds = 3;
  };

  // Loads the image targets from the engine's resources; fails in one line when the list or a
  // picture is missing.
  static engine::Result<std::unique_ptr<CameraTracking>> create(
      engine::Engine& engine, camera::CameraSource& camera, Options options,
      std::unique_ptr<engine::Worker> worker = std::make_unique<engine::ThreadWorker>());
  ~CameraTracking() override;
  CameraTracking(const CameraTracking&) = delete;
  CameraTracking& operator=(const CameraTracking&) = delete;

  void connect(ReportSink sink) override { sink_ = std::move(sink); }
  ScanProblem scanProblem() const override { return problem_; }
  // What the frame and the recogniser's last search say keeps a page from being found.
  static ScanProblem problemOf(const FrameQuality& quality, const ImageRecognizer& recognizer);

  // Recognises the camera's frame if it is new, at that time on the engine's clock.
  void step(double seconds);
  void start();
  void stop();

 private:
  CameraTracking(engine::Engine& engine, camera::CameraSource& camera, TargetDatabase database,
                 Options options, std::unique_ptr<engine::Worker> worker);
  void process(const camera::CameraFrame& frame, double seconds);
  // Whether the frame is one to recognise; says once of each kind of frame that is not.
  bool usable(const camera::CameraFrame& frame);

  engine::Engine& engine_;
  camera::CameraSource& camera_;
  Options options_;
  TargetDatabase database_;
  ImageRecognizer recognizer_;
  TargetStatusTracker statuses_;
  std::optional<CameraIntrinsics> intrinsics_;
  cv::Size frameSize_;
  std::uint64_t lastIndex_ = 0;
  std::uint64_t opening_ = 0;
  bool sizeComplained_ = false;
  bool smallComplained_ = false;
  ReportSink sink_;
  ScanProblem problem_ = ScanProblem::None;  // main thread
  std::unique_ptr<engine::Worker> worker_;
  engine::Poster poster_;  // last: what it posts touches the members above
};

}  // namespace tracking
