/*
 * Turns new camera frames into target reports. step() or the worker's task takes the newest frame;
 * process() checks its size, searches it and merges status changes with poses. The reports and the
 * scan problem then go through poster_ to the main thread, where the sink hears them. lastIndex_,
 * the recogniser and the status tracker have no lock, so step() must not be called while the
 * worker runs.
 */
#include "platform/tracking/CameraTracking.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <chrono>
#include <utility>

namespace tracking {

namespace {

Pose poseOf(const CameraIntrinsics& camera, const TargetSighting& seen, cv::Size reference,
            double widthMetres) {
  auto page = camera.pose(seen.corners, cv::Size2f(reference), widthMetres);
  return {{float(page.position[0]), float(page.position[1]), float(page.position[2])},
          {float(page.euler[0]), float(page.euler[1]), float(page.euler[2])}};
}

std::string sizeText(cv::Size size) {
  return std::to_string(size.width) + "x" + std::to_string(size.height);
}

}  // namespace

// Members are initialised in the order they are declared: database_ must stay ahead of recognizer_
// and statuses_, which are built from it.
CameraTracking::CameraTracking(engine::Engine& engine, camera::CameraSource& camera,
                               TargetDatabase database, Options options,
                               std::unique_ptr<engine::Worker> worker)
    : engine_(engine),
      camera_(camera),
      options_(options),
      database_(std::move(database)),
      recognizer_(database_),
      statuses_(int(database_.targets().size())),
      worker_(std::move(worker)),
      poster_(engine.poster()) {
  // Only once recognizer_ has been built from the database; after this, the code here reads just
  // the targets' names, widths and count.
  database_.forgetImages();
}

engine::Result<std::unique_ptr<CameraTracking>> CameraTracking::create(
    engine::Engine& engine, camera::CameraSource& camera, Options options,
    std::unique_ptr<engine::Worker> worker) {
  ENGINE_TRY_ASSIGN(TargetDatabase database, TargetDatabase::load(engine.resources()));
  return std::unique_ptr<CameraTracking>(
      new CameraTracking(engine, camera, std::move(database), options, std::move(worker)));
}

CameraTracking::~CameraTracking() {
  // The worker's task uses this object, so it is stopped before any member is destroyed.
  stop();
}

void CameraTracking::step(double seconds) {
  auto frame = camera_.latestFrame();
  if (!frame || frame->index == lastIndex_) return;
  lastIndex_ = frame->index;
  process(*frame, seconds);
}

void CameraTracking::start() {
  using Clock = engine::Worker::Clock;
  const auto begin = Clock::now();
  worker_->start([this, begin]() -> engine::Worker::Next {
    auto frame = camera_.latestFrame();
    // With no new frame the next turn is asked for 2 ms later, so that waiting does not spin;
    // after a frame it is asked for at once.
    if (!frame || frame->index == lastIndex_) return Clock::now() + std::chrono::milliseconds(2);
    lastIndex_ = frame->index;
    // Time here counts from start(), while step() passes on its caller's clock.
    process(*frame, std::chrono::duration<double>(Clock::now() - begin).count());
    return Clock::now();
  });
}

void CameraTracking::stop() {
  worker_->stop();
}

bool CameraTracking::usable(const camera::CameraFrame& frame) {
  const cv::Size size(frame.width, frame.height);
  auto complain = [this](bool& complained, const std::string& line) {
    // exchange() returns the old flag and sets it, so only the first frame of each kind gets past
    // this line.
    if (std::exchange(complained, true)) return;
    poster_.post([this, line] { engine_.log().error(line); });
  };
  // Tested before the size is fixed below, so that a tiny first frame cannot become the size all
  // others must match.
  if (size.width < kMinFrameSide || size.height < kMinFrameSide) {
    complain(smallComplained_, "camera: frame " + std::to_string(frame.index) + " is " +
                                   sizeText(size) + ", less than " + std::to_string(kMinFrameSide) +
                                   " pixels on a side; smaller frames are skipped");
    return false;
  }
  if (frameSize_.empty()) {
    frameSize_ = size;
    intrinsics_.emplace(size, options_.fieldOfViewDegrees);
  }
  if (size != frameSize_) {
    complain(sizeComplained_, "camera: frame " + std::to_string(frame.index) + " is " +
                                  sizeText(size) + ", not " + sizeText(frameSize_) +
                                  " as the first; frames of another size are skipped");
    return false;
  }
  return true;
}

// Runs on the worker or in the frame poller; everything it tells goes through the poster.
void CameraTracking::process(const camera::CameraFrame& frame, double seconds) {
  // The screen that opened the camera again was built anew: its targets have found nothing.
  if (frame.opening != opening_) {
    // Done before the size check, so even a skipped frame of a new opening clears the old state.
    opening_ = frame.opening;
    recognizer_.reset();
    statuses_ = TargetStatusTracker(int(database_.targets().size()));
  }
  if (!usable(frame)) return;
  const cv::Size size(frame.width, frame.height);
  // Wraps the frame's bytes without copying, taking rows as packed at width * 3 bytes; the
  // const_cast is sound because the picture is only read.
  cv::Mat rgb(size, CV_8UC3, const_cast<std::uint8_t*>(frame.rgb.data()));
  cv::Mat grey;
  cv::cvtColor(rgb, grey, cv::COLOR_RGB2GRAY);
  const FrameQuality quality = FrameQuality::measure(grey);
  const auto seen = recognizer_.process(grey);
  const auto changes = statuses_.update(seconds, seen, quality, size);

  std::vector<TargetReport> reports;
  for (const auto& change : changes) {
    TargetReport report{database_.targets()[std::size_t(change.target)].name, change.status,
                        change.info, std::nullopt};
    reports.push_back(std::move(report));
  }
  for (const auto& sighting : seen) {
    const auto& target = database_.targets()[std::size_t(sighting.target)];
    Pose pose = poseOf(*intrinsics_, sighting, recognizer_.referenceSize(sighting.target),
                       target.widthMetres);
    // A target whose status changed gets its pose added to that report; one seen with no change
    // gets a report with a pose alone.
    auto it = std::find_if(reports.begin(), reports.end(),
                           [&](const TargetReport& r) { return r.target == target.name; });
    // The pose goes in before the status, so a handler that is told of a find reads it.
    if (it != reports.end())
      it->pose = pose;
    else
      reports.push_back({target.name, std::nullopt, std::nullopt, pose});
  }
  // With the default 3 s and a page last seen at 10 s, a frame at 12.5 s gives None and one at 13
  // s gives the picture's problem.
  const ScanProblem problem =
      statuses_.anyFound() || seconds - statuses_.lastSeen() < options_.adviseAfterSeconds
          ? ScanProblem::None
          : problemOf(quality, recognizer_);
  // problem_ is set before the sink runs, so a handler that asks scanProblem() gets the answer
  // belonging to these reports.
  poster_.post([this, reports = std::move(reports), problem] {
    problem_ = problem;
    if (!sink_) return;
    for (const auto& report : reports)
      sink_(report);
  });
}

ScanProblem CameraTracking::problemOf(const FrameQuality& quality,
                                      const ImageRecognizer& recognizer) {
  // The first match wins: a frame both dark and blurred is reported as TooDark.
  if (quality.dark()) return ScanProblem::TooDark;
  if (quality.glaring()) return ScanProblem::Glare;
  if (quality.blurred()) return ScanProblem::Blurred;
  if (recognizer.sawFarPage()) return ScanProblem::TooFar;
  return ScanProblem::None;
}

}  // namespace tracking
