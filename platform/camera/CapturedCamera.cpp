/*
 * Reads pictures from a FrameReader, converts them to RGB and publishes the newest under a mutex.
 * Both ways of running, advanceTo() on the caller's clock and start() on the worker, go through
 * readOne() and share its counters, so open() uses one or the other. The mutex guards only frame_.
 */
#include "platform/camera/CapturedCamera.h"

#include <opencv2/imgproc.hpp>

#include <chrono>

namespace camera {

namespace {

CameraFramePtr toFrame(const cv::Mat& bgr, std::uint64_t index, std::uint64_t opening) {
  auto frame = std::make_shared<CameraFrame>();
  frame->opening = opening;
  frame->width = bgr.cols;
  frame->height = bgr.rows;
  frame->index = index;
  frame->rgb.resize(std::size_t(bgr.cols) * std::size_t(bgr.rows) * 3);
  // Wraps the frame's own bytes; size and type already match, so cvtColor writes into them without
  // allocating.
  cv::Mat rgb(bgr.rows, bgr.cols, CV_8UC3, frame->rgb.data());
  cv::cvtColor(bgr, rgb, cv::COLOR_BGR2RGB);
  return frame;
}

}  // namespace

CapturedCamera::CapturedCamera(std::unique_ptr<FrameReader> reader,
                               std::unique_ptr<engine::Worker> worker)
    : CapturedCamera(std::move(reader), std::move(worker), Options{}) {}

CapturedCamera::CapturedCamera(std::unique_ptr<FrameReader> reader,
                               std::unique_ptr<engine::Worker> worker, Options options)
    : reader_(std::move(reader)), options_(options), worker_(std::move(worker)) {}

CapturedCamera::~CapturedCamera() {
  stop();
}

CameraFramePtr CapturedCamera::latestFrame() const {
  std::lock_guard lock(mutex_);
  return frame_;
}

void CapturedCamera::focus(std::optional<engine::Vector2>) {
  reader_->focus();
}

void CapturedCamera::open() {
  // Stops the worker first, as it uses the same reader and counters that are reset below.
  close();
  // A source made open has read nothing yet; one opened again goes back to the first picture.
  if (count_ > 0) reader_->rewind();
  ++opening_;
  sinceOpening_ = 0;
  openedAt_.reset();
  ended_ = false;
  open_ = true;
  if (options_.onWorker) start();
}

void CapturedCamera::close() {
  // Stopped before the frame is cleared; the other way round, a late readOne() could put an old
  // picture back.
  stop();
  open_ = false;
  std::lock_guard lock(mutex_);
  frame_ = nullptr;
}

bool CapturedCamera::readOne() {
  cv::Mat picture = reader_->read();
  if (picture.empty() && options_.loop && reader_->rewind()) picture = reader_->read();
  // toFrame() relies on three 8-bit channels, so a picture of another type ends the source too.
  if (picture.empty() || picture.type() != CV_8UC3) {
    ended_ = true;
    return false;
  }
  // count_ is not reset by open(), so an index never repeats across openings. The conversion runs
  // before the lock is taken, which then covers only the pointer swap.
  auto frame = toFrame(picture, ++count_, opening_);
  ++sinceOpening_;
  std::lock_guard lock(mutex_);
  frame_ = std::move(frame);
  return true;
}

void CapturedCamera::advanceTo(double seconds) {
  if (!open_) return;
  if (!openedAt_) openedAt_ = seconds;
  // At 30 fps, 0.1 s after the first call, pictures 0 to 3 are due, four in all.
  const double fps = reader_->framesPerSecond() > 0 ? reader_->framesPerSecond() : 30;
  // Picture k (from 0) is due at k / fps; a small margin keeps float steps from missing one.
  while (!ended_ && double(sinceOpening_) <= (seconds - *openedAt_) * fps + 1e-6) {
    if (!readOne()) return;
  }
}

void CapturedCamera::start() {
  using Clock = engine::Worker::Clock;
  const double fps = reader_->framesPerSecond();
  const auto begin = Clock::now();
  const std::uint64_t first = sinceOpening_;
  worker_->start([this, fps, begin, first]() -> engine::Worker::Next {
    if (ended_ || !readOne()) return std::nullopt;
    if (fps <= 0) return Clock::now();  // a webcam's read waits for its next picture
    // Due times count from begin, not from the last read, so a slow read does not delay all later
    // ones: at 25 fps the second picture is due at 40 ms, the third at 80 ms.
    return begin + std::chrono::duration_cast<Clock::duration>(
                       std::chrono::duration<double>(double(sinceOpening_ - first) / fps));
  });
}

void CapturedCamera::stop() {
  worker_->stop();
}

}  // namespace camera
