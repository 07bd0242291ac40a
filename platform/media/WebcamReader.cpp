/*
 * Opens a V4L2 webcam through OpenCV and hands out its pictures one by one, an empty one when a
 * read fails.
 */
#include "platform/media/WebcamReader.h"

namespace camera {

engine::Result<std::unique_ptr<FrameReader>> WebcamReader::open(const std::string& device) {
  cv::VideoCapture capture;
  // Without the /dev/ prefix the text is taken as a number, so "2" opens device 2; std::stoi
  // throws on text without one.
  bool opened = device.rfind("/dev/", 0) == 0 ? capture.open(device, cv::CAP_V4L2)
                                              : capture.open(std::stoi(device), cv::CAP_V4L2);
  if (!opened) return engine::Error{"camera: cannot open webcam " + device};
  capture.set(cv::CAP_PROP_FRAME_WIDTH, 640);
  capture.set(cv::CAP_PROP_FRAME_HEIGHT, 480);
  return std::unique_ptr<FrameReader>(new WebcamReader(device, std::move(capture)));
}

void WebcamReader::focus() {
  capture_.set(cv::CAP_PROP_AUTOFOCUS, 0);
  capture_.set(cv::CAP_PROP_AUTOFOCUS, 1);
}

cv::Mat WebcamReader::read() {
  cv::Mat picture;
  if (!capture_.read(picture)) return {};
  return picture;
}

}  // namespace camera
