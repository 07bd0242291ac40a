#pragma once

#include <memory>

#include "platform/engine/VideoDecoder.h"

namespace engine {
class Log;
}

namespace video {

// Decodes local video files (and animated GIFs) with OpenCV's video input, in the media plug-in,
// into pictures for the video players; web addresses go to another decoder. The plug-in is
// loaded by the first local video, so a run that plays none never loads it; when it cannot be
// loaded, that is one error line and every local video fails to prepare.
//
// InStep decodes while opening, so that the video player finds the stream prepared in the next
// frame, on every run alike (the console). Background decodes on a thread of its own and the
// stream stays preparing until it is done (the desktop app).
class OpenCvVideoDecoder : public engine::VideoDecoder {
 public:
  enum class Mode { InStep, Background };

  OpenCvVideoDecoder(std::unique_ptr<engine::VideoDecoder> web, Mode mode, engine::Log& log)
      : web_(std::move(web)), mode_(mode), log_(log) {}
  std::unique_ptr<engine::VideoStream> open(const std::string& url) override;

 private:
  std::unique_ptr<engine::VideoDecoder> web_;
  Mode mode_;
  engine::Log& log_;
  bool loggedFailure_ = false;
};

}  // namespace video
