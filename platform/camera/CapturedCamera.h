#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>

#include "platform/camera/CameraSource.h"
#include "platform/camera/FrameReader.h"
#include "platform/engine/ThreadWorker.h"

namespace camera {

// A camera source fed by a frame reader: a webcam, a video file or a folder of images.
//
// It runs in one of two ways. In step with a clock (the console): advanceTo(seconds) reads
// every picture due by then, the k-th at k / fps from the first call after opening, so the same
// recording gives the same frames at the same times on every run. Or on its worker (the desktop
// app: a thread of its own): start() reads as fast as a webcam delivers, or a recording at its
// own pace. At the end of a recording the last picture stays, or with `loop` the recording
// starts again, as a page held in view stays in view.
//
// Made closed: open() and close() start and stop it with the screens that show it, each
// opening from the recording's first picture.
//
//   CapturedCamera camera(std::move(*video::openFrameReader("demo.mp4")));
//   camera.open();
//   camera.advanceTo(engine.clock().now());
//   auto frame = camera.latestFrame();
class CapturedCamera : public CameraSource {
 public:
  struct Options {
    // What open() does: start the worker (the desktop), or wait for advanceTo (the console).
    bool onWorker = false;
    bool loop = false;
  };

  explicit CapturedCamera(
      std::unique_ptr<FrameReader> reader,
      std::unique_ptr<engine::Worker> worker = std::make_unique<engine::ThreadWorker>());
  CapturedCamera(std::unique_ptr<FrameReader> reader, std::unique_ptr<engine::Worker> worker,
                 Options options);
  ~CapturedCamera() override;
  CapturedCamera(const CapturedCamera&) = delete;
  CapturedCamera& operator=(const CapturedCamera&) = delete;

  CameraFramePtr latestFrame() const override;
  void focus(std::optional<engine::Vector2> at) override;
  void open() override;
  void close() override;

  void advanceTo(double seconds);
  void start();
  void stop();

  const FrameReader& reader() const { return *reader_; }
  bool ended() const { return ended_; }
  bool isOpen() const { return open_; }

 private:
  bool readOne();

  std::unique_ptr<FrameReader> reader_;
  Options options_;
  mutable std::mutex mutex_;
  CameraFramePtr frame_;
  std::uint64_t count_ = 0;
  // Pictures read since the source was opened, which pace the next one.
  std::uint64_t sinceOpening_ = 0;
  std::uint64_t opening_ = 0;
  bool open_ = false;
  // The clock's time of the first advanceTo after opening.
  std::optional<double> openedAt_;
  std::atomic<bool> ended_ = false;
  std::unique_ptr<engine::Worker> worker_;
};

}  // namespace camera
