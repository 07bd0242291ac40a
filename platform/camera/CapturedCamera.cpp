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

CapturedCamera::CapturedCamera(std::unique_ptr<FrameReader> reader) : reader_(std::move(reader)) {}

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
  if (running_.exchange(true)) return;
  thread_ = std::thread([this] { run(); });
}

void CapturedCamera::stop() {
  running_ = false;
  if (thread_.joinable()) thread_.join();
}

void CapturedCamera::run() {
  using Clock = std::chrono::steady_clock;
  const double fps = reader_->framesPerSecond();
  const auto begin = Clock::now();
  while (running_ && !ended_) {
    if (!readOne()) return;
    if (fps <= 0) continue;  // a webcam's read waits for its next picture
    std::this_thread::sleep_until(begin + std::chrono::duration<double>(double(count_) / fps));
  }
}

}  // namespace camera
