#pragma once

#include <opencv2/videoio.hpp>

#include <memory>
#include <string>

#include "platform/camera/FrameReader.h"
#include "platform/engine/Result.h"

namespace camera {

// The pictures of a video file, decoded by OpenCV's video input (FFmpeg underneath).
class VideoFileReader : public FrameReader {
 public:
  static engine::Result<std::unique_ptr<FrameReader>> open(const std::string& file);

  cv::Mat read() override;
  double framesPerSecond() const override { return fps_; }
  const std::string& name() const override { return file_; }
  bool rewind() override;

 private:
  VideoFileReader(std::string file, cv::VideoCapture capture, cv::Mat first, double fps);

  std::string file_;
  cv::VideoCapture capture_;
  cv::Mat first_;
  double fps_;
};

}  // namespace camera
