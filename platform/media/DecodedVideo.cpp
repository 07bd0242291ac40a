/*
 * Plays a video by decoding forward to the picture the caller's clock asks for and keeping only
 * that one. decode() checks the file and reads its first picture, on the caller's thread or on the
 * worker, then sets state_. Until that is Prepared, frameAt() returns null and leaves the capture
 * alone. Both use rewind(), which reopens the file.
 */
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
    // A 1920x1080 picture gets f = 0.667 and becomes 1280x720.
    double f = double(DecodedVideo::kMaxSide) / side;
    cv::resize(bgr, picture, cv::Size(), f, f, cv::INTER_AREA);
  }
  auto frame = std::make_shared<engine::VideoFrame>();
  frame->width = picture.cols;
  frame->height = picture.rows;
  frame->rgb.resize(std::size_t(picture.cols) * std::size_t(picture.rows) * 3);
  // This Mat borrows the frame's buffer; size and type already match, so cvtColor writes there
  // instead of allocating.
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
  if (state_ != State::Prepared) return nullptr;
  auto index = static_cast<long long>(std::floor(std::max(0.0, seconds) * fps_));
  if (length_ > 0) index %= length_;
  // The capture only reads forward, so an earlier picture means starting again.
  if (index < index_ && !rewind()) return picture_;
  while (index_ < index) {
    // The loop's length is learnt here: if grab() fails at index_ 99, length_ becomes 100 and a
    // wanted 103 becomes 3.
    if (index_ + 1 >= kMaxFrames || !capture_.grab()) {
      length_ = index_ + 1;
      index %= length_;
      if (!rewind()) return picture_;
      continue;
    }
    ++index_;
    cv::Mat picture;
    // Pictures skipped to catch up with the clock are never converted.
    if (index_ == index && capture_.retrieve(picture) && !picture.empty())
      picture_ = toFrame(picture);
  }
  return picture_;
}

bool DecodedVideo::rewind() {
  cv::Mat picture;
  if (!capture_.open(file_, cv::CAP_FFMPEG) || !capture_.read(picture) || picture.empty())
    return false;
  picture_ = toFrame(picture);
  index_ = 0;
  return true;
}

void DecodedVideo::decode() {
  std::error_code error;
  if (!std::filesystem::is_regular_file(file_, error)) {
    failure_ = "no such file";
  } else if (auto size = checkVideoFrameSize(file_); !size) {
    failure_ = size.error().message;
  }
  const bool opened = failure_.empty() && rewind();
  double fps = opened ? capture_.get(cv::CAP_PROP_FPS) : 0;
  fps_ = fps > 0 && fps <= 240 ? fps : kDefaultFps;
  // Published last: a reader on the main thread sees the first picture once it sees Prepared.
  state_ = opened ? State::Prepared : State::Failed;
}

}  // namespace video
