#pragma once

#include <atomic>
#include <string>
#include <vector>

#include "platform/engine/ThreadWorker.h"
#include "platform/engine/VideoDecoder.h"

namespace video {

// The pictures of one local video (or animated GIF), decoded whole by OpenCV's video input (at
// most kMaxFrames pictures, none wider or taller than kMaxSide) and then shown in a loop at the
// video's own rate. A video whose pictures are past camera::FrameLimit fails before decoding.
class DecodedVideo : public engine::VideoStream {
 public:
  static constexpr int kMaxFrames = 1000;
  static constexpr int kMaxSide = 640;

  explicit DecodedVideo(std::string file) : file_(std::move(file)) {}

  void decodeNow() { decode(); }
  // The stream stays preparing until the worker is done.
  void decodeInBackground();

  State state() const override { return state_; }
  engine::VideoFramePtr frameAt(double seconds) override;
  std::string failure() const override { return state_ == State::Failed ? failure_ : ""; }

 private:
  void decode();

  std::string file_;
  std::vector<engine::VideoFramePtr> frames_;
  std::string failure_;
  double fps_;
  std::atomic<State> state_ = State::Preparing;
  engine::ThreadWorker worker_;  // last: it stops before the members it fills go
};

}  // namespace video
