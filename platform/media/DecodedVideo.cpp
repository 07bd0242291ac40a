#include "platform/media/DecodedVideo.h"

#include <opencv2/imgproc.hpp>
#include <opencv2/videoio.hpp>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "platform/media/VideoFrameSize.h"

namespace video {

namespace {

constexpr double kDefaultFps = 25;

engine::VideoFramePtr toFrame(const cv::Mat& bgr) {
  cv::Mat picture = bgr;
  const int side = std::max(bgr.cols, bgr.rows);
  if (side > DecodedVideo::kMaxSide) {
    double f = double(DecodedVideo::kMaxSide) / side;
    cv::resize(bgr, picture, cv::Size(), f, f, cv::INTER_AREA);
  }
  auto frame = std::make_shared<engine::VideoFrame>();
  frame->width = picture.cols;
  frame->height = picture.rows;
  frame->rgb.resize(std::size_t(picture.cols) * std::size_t(picture.rows) * 3);
  cv::Mat rgb(picture.rows, picture.cols, CV_8UC3, frame->rgb.data());
  cv::cvtColor(picture, rgb, cv::COLOR_BGR2RGB);
  return frame;
}

}  // namespace

void DecodedVideo::decodeInBackground() {
  worker_.start([this]() -> engine::Worker::Next {
    decode();
    return std::nullopt;
  });
}

engine::VideoFramePtr DecodedVideo::frameAt(double seconds) {
  if (state_ != State::Prepared || frames_.empty()) return nullptr;
  auto index = static_cast<long long>(std::floor(std::max(0.0, seconds) * fps_));
  return frames_[std::size_t(index % static_cast<long long>(frames_.size()))];
}

void DecodedVideo::decode() {
  std::error_code error;
  cv::VideoCapture capture;
  if (!std::filesystem::is_regular_file(file_, error)) {
    failure_ = "no such file";
  } else if (auto size = checkVideoFrameSize(file_); !size) {
    failure_ = size.error().message;
  } else {
    capture.open(file_, cv::CAP_FFMPEG);
  }
  double fps = capture.isOpened() ? capture.get(cv::CAP_PROP_FPS) : 0;
  fps_ = fps > 0 && fps <= 240 ? fps : kDefaultFps;
  cv::Mat picture;
  while (capture.isOpened() && int(frames_.size()) < kMaxFrames && capture.read(picture) &&
         !picture.empty())
    frames_.push_back(toFrame(picture));
  // Published last: a reader on the main thread sees the frames once it sees Prepared.
  state_ = frames_.empty() ? State::Failed : State::Prepared;
}

}  // namespace video
