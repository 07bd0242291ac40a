#pragma once

#include <opencv2/videoio.hpp>

#include <memory>
#include <string>

#include "platform/camera/FrameReader.h"
#include "platform/engine/Result.h"

namespace camera {

// A V4L2 webcam (/dev/videoN or its number N), asked for 640x480. read() waits for the camera's
// next picture, so a live source paces itself.
class WebcamReader : public FrameReader {
 public:
  static engine::Result<std::unique_ptr<FrameReader>> open(const std::string& device);

  cv::Mat read() override;
  double framesPerSecond() const override { return 0; }
  const std::string& name() const override { return device_; }
  // V4L2 has no one-shot focus: continuous autofocus is switched off and on again.
  void focus() override;

 private:
  WebcamReader(std::string device, cv::VideoCapture capture)
      : device_(std::move(device)), capture_(std::move(capture)) {}

  std::string device_;
  cv::VideoCapture capture_;
};

}  // namespace camera
