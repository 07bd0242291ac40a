#include "platform/media/VideoFileReader.h"

#include <filesystem>
#include <utility>

#include "platform/media/VideoFrameSize.h"

namespace camera {

namespace {

constexpr double kDefaultFps = 30;

}  // namespace

VideoFileReader::VideoFileReader(std::string file, cv::VideoCapture capture, cv::Mat first,
                                 double fps)
    : file_(std::move(file)), capture_(std::move(capture)), first_(std::move(first)), fps_(fps) {}

engine::Result<std::unique_ptr<FrameReader>> VideoFileReader::open(const std::string& file) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(file, error))
    return engine::Error{"camera: no such video file " + file};
  if (auto size = video::checkVideoFrameSize(file); !size)
    return engine::Error{"camera: video file " + file + ": " + size.error().message};
  cv::VideoCapture capture(file, cv::CAP_FFMPEG);
  cv::Mat first;
  // A file that opens but gives no picture is as unreadable as one that does not open.
  if (!capture.isOpened() || !capture.read(first) || first.empty())
    return engine::Error{"camera: cannot decode video file " + file};
  double fps = capture.get(cv::CAP_PROP_FPS);
  if (!(fps > 0 && fps <= 240)) fps = kDefaultFps;
  return std::unique_ptr<FrameReader>(
      new VideoFileReader(file, std::move(capture), std::move(first), fps));
}

cv::Mat VideoFileReader::read() {
  if (!first_.empty()) return std::exchange(first_, cv::Mat());
  cv::Mat picture;
  if (!capture_.read(picture)) return {};
  return picture;
}

bool VideoFileReader::rewind() {
  first_ = cv::Mat();
  // Opened again rather than sought: a seek may land on a key frame past the first picture.
  capture_.release();
  return capture_.open(file_, cv::CAP_FFMPEG);
}

}  // namespace camera
