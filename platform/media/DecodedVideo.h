#pragma once

#include <opencv2/videoio.hpp>

#include <atomic>
#include <string>

#include "platform/engine/ThreadWorker.h"
#include "platform/engine/VideoDecoder.h"

namespace video {

// One local video (or animated GIF) read by OpenCV's video input and shown in a loop at the
// video's own rate (at most kMaxFrames pictures a loop, none wider or taller than kMaxSide).
// Preparing opens the file and reads its first picture; later pictures are read as they come due,
// so a story of a minute at full size costs one picture of memory, not all of them. A video whose
// pictures are past camera::FrameLimit fails before anything is read.
class DecodedVideo : public engine::VideoStream {
 public:
  static constexpr int kMaxFrames = 1000;
  static constexpr int kMaxSide = 1280;

  explicit DecodedVideo(std::string file) : file_(std::move(file)) {}

  void decodeNow() { decode(); }
  // The stream stays preparing until the worker is done.
  void decodeInBackground();

  State state() const override { return state_; }
  // On the main thread, once prepared.
  engine::VideoFramePtr frameAt(double seconds) override;
  std::string failure() const override { return state_ == State::Failed ? failure_ : ""; }

 private:
  void decode();
  // Opens the file again at its first picture; false when it no longer reads.
  bool rewind();

  std::string file_;
  cv::VideoCapture capture_;
  engine::VideoFramePtr picture_;
  long long index_ = -1;
  // Pictures in a loop, once the end has been met (0 before).
  long long length_ = 0;
  std::string failure_;
  double fps_;
  std::atomic<State> state_ = State::Preparing;
  engine::ThreadWorker worker_;  // last: it stops before the members it fills go
};

}  // namespace video
