#pragma once

#include <opencv2/core.hpp>

#include <memory>
#include <string>

#include "platform/engine/Result.h"

namespace camera {

// Pictures read one after another: from a webcam, a video file or a folder of images.
//
//   auto reader = FrameReader::open("/dev/video0");   // or "2", "demo.mp4", "frames/"
//   if (!reader) log(reader.error().message);
//   for (cv::Mat picture = (*reader)->read(); !picture.empty(); picture = (*reader)->read()) ...
class FrameReader {
 public:
  virtual ~FrameReader() = default;
  // The next picture, 8-bit BGR; empty at the end (a webcam has none).
  virtual cv::Mat read() = 0;
  // The pace of a recording; 0 for a live camera, which sets its own.
  virtual double framesPerSecond() const = 0;
  // What the reader reads, for log lines.
  virtual const std::string& name() const = 0;
  // One autofocus, where the camera can; recordings ignore it.
  virtual void focus() {}

  // A /dev/video* path or a number is a webcam, a folder is a folder of images, anything else a
  // video file. Fails in one line saying what could not be opened.
  static engine::Result<std::unique_ptr<FrameReader>> open(const std::string& where);
};

}  // namespace camera
