#include "platform/camera/CapturedCamera.h"

#include <opencv2/imgproc.hpp>

#include <chrono>

namespace camera {

namespace {

CameraFramePtr toFrame(const cv::Mat& bgr, std::uint64_t index) {
  auto frame = std::make_shared<CameraFrame>();
  frame->width = bgr.cols;
  frame->height = bgr.rows;
  frame->index = index;
  frame->rgb.resize(std::size_t(bgr.cols) * std::size_t(bgr.rows) * 3);
  cv::Mat rgb(bgr.rows, bgr.cols, CV_8UC3, frame->rgb.data());
  cv::cvtColor(bgr, rgb, cv::COLOR_BGR2RGB);
  return frame;
}

}  // namespace

CapturedCamera::CapturedCamera(std::unique_ptr<FrameReader> reader,
                               std::unique_ptr<engine::Worker> worker)
    : reader_(std::move(reader)), worker_(std::move(worker)) {}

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

bool CapturedCamera::readOne() {
  cv::Mat picture = reader_->read();
  if (picture.empty() || picture.type() != CV_8UC3) {
    ended_ = true;
    return false;
  }
  auto frame = toFrame(picture, ++count_);
  std::lock_guard lock(mutex_);
  frame_ = std::move(frame);
  return true;
}

void CapturedCamera::advanceTo(double seconds) {
  const double fps = reader_->framesPerSecond() > 0 ? reader_->framesPerSecond() : 30;
  // Picture k (from 0) is due at k / fps; a small margin keeps float steps from missing one.
  while (!ended_ && double(count_) <= seconds * fps + 1e-6) {
    if (!readOne()) return;
  }
}

void CapturedCamera::start() {
  using Clock = engine::Worker::Clock;
  const double fps = reader_->framesPerSecond();
  const auto begin = Clock::now();
  worker_->start([this, fps, begin]() -> engine::Worker::Next {
    if (ended_ || !readOne()) return std::nullopt;
    if (fps <= 0) return Clock::now();  // a webcam's read waits for its next picture
    return begin + std::chrono::duration_cast<Clock::duration>(
                       std::chrono::duration<double>(double(count_) / fps));
  });
}

void CapturedCamera::stop() {
  worker_->stop();
}

}  // namespace camera
