#pragma once

#include <memory>

#include "platform/video/VideoDecoder.h"

namespace video {

// Decodes local video files (and animated GIFs) with OpenCV's video input into pictures for the
// video players; web addresses go to another decoder. A stream decodes the whole video (at most
// kMaxFrames pictures, none wider or taller than kMaxSide) and then loops it at its own rate.
//
// InStep decodes while opening, so that the video player finds the stream prepared in the next
// frame, on every run alike (the console). Background decodes on a thread of its own and the
// stream stays preparing until it is done (the desktop app).
class OpenCvVideoDecoder : public VideoDecoder {
 public:
  enum class Mode { InStep, Background };
  static constexpr int kMaxFrames = 1000;
  static constexpr int kMaxSide = 640;

  OpenCvVideoDecoder(std::unique_ptr<VideoDecoder> web, Mode mode)
      : web_(std::move(web)), mode_(mode) {}
  std::unique_ptr<VideoStream> open(const std::string& url) override;

 private:
  std::unique_ptr<VideoDecoder> web_;
  Mode mode_;
};

}  // namespace video
