#include "platform/video/OpenCvVideoDecoder.h"

#include <opencv2/imgproc.hpp>
#include <opencv2/videoio.hpp>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <filesystem>
#include <thread>
#include <vector>

namespace video {

namespace {

constexpr double kDefaultFps = 25;

bool isWebAddress(const std::string& url) {
  return url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0;
}

std::string localPath(const std::string& url) {
  constexpr std::string_view kFile = "file://";
  return url.rfind(kFile, 0) == 0 ? url.substr(kFile.size()) : url;
}

VideoFramePtr toFrame(const cv::Mat& bgr) {
  cv::Mat picture = bgr;
  const int side = std::max(bgr.cols, bgr.rows);
  if (side > OpenCvVideoDecoder::kMaxSide) {
    double f = double(OpenCvVideoDecoder::kMaxSide) / side;
    cv::resize(bgr, picture, cv::Size(), f, f, cv::INTER_AREA);
  }
  auto frame = std::make_shared<VideoFrame>();
  frame->width = picture.cols;
  frame->height = picture.rows;
  frame->rgb.resize(std::size_t(picture.cols) * std::size_t(picture.rows) * 3);
  cv::Mat rgb(picture.rows, picture.cols, CV_8UC3, frame->rgb.data());
  cv::cvtColor(picture, rgb, cv::COLOR_BGR2RGB);
  return frame;
}

// The pictures of one video, decoded once and then shown in a loop.
class DecodedStream : public VideoStream {
 public:
  explicit DecodedStream(std::string file) : file_(std::move(file)) {}
  ~DecodedStream() override {
    if (worker_.joinable()) worker_.join();
  }

  void decodeNow() { decode(); }
  void decodeInBackground() {
    worker_ = std::thread([this] { decode(); });
  }

  State state() const override { return state_; }

  VideoFramePtr frameAt(double seconds) override {
    if (state_ != State::Prepared || frames_.empty()) return nullptr;
    auto index = static_cast<long long>(std::floor(std::max(0.0, seconds) * fps_));
    return frames_[std::size_t(index % static_cast<long long>(frames_.size()))];
  }

 private:
  void decode() {
    std::error_code error;
    cv::VideoCapture capture;
    if (std::filesystem::is_regular_file(file_, error)) capture.open(file_, cv::CAP_FFMPEG);
    double fps = capture.isOpened() ? capture.get(cv::CAP_PROP_FPS) : 0;
    fps_ = fps > 0 && fps <= 240 ? fps : kDefaultFps;
    cv::Mat picture;
    while (capture.isOpened() && int(frames_.size()) < OpenCvVideoDecoder::kMaxFrames &&
           capture.read(picture) && !picture.empty())
      frames_.push_back(toFrame(picture));
    // Published last: a reader on the main thread sees the frames once it sees Prepared.
    state_ = frames_.empty() ? State::Failed : State::Prepared;
  }

  std::string file_;
  std::vector<VideoFramePtr> frames_;
  double fps_ = kDefaultFps;
  std::atomic<State> state_ = State::Preparing;
  std::thread worker_;
};

}  // namespace

std::unique_ptr<VideoStream> OpenCvVideoDecoder::open(const std::string& url) {
  if (isWebAddress(url)) return web_->open(url);
  auto stream = std::make_unique<DecodedStream>(localPath(url));
  if (mode_ == Mode::InStep)
    stream->decodeNow();
  else
    stream->decodeInBackground();
  return stream;
}

}  // namespace video
