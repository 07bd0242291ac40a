#pragma once

#include <opencv2/core.hpp>

#include <functional>
#include <string>

namespace camera {

// Pictures read one after another: from a webcam, a video file or a folder of images
// (video::openFrameReader chooses).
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
  // Back to the first picture: true for a recording that can be read again; a live camera has
  // none to go back to.
  virtual bool rewind() { return false; }

  // Where the reader says, in one line, that it skips pictures it cannot use (a file that is
  // not a picture, a picture past FrameLimit); called on the thread that reads. Without it, the
  // reader skips them silently.
  using SkipNotice = std::function<void(const std::string& line)>;
  void onSkip(SkipNotice notice) { skipNotice_ = std::move(notice); }

 protected:
  void skipped(const std::string& line) const {
    if (skipNotice_) skipNotice_(line);
  }

 private:
  SkipNotice skipNotice_;
};

}  // namespace camera
