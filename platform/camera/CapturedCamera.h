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
// every picture due by then, the k-th at k / fps, so the same recording gives the same frames
// at the same times on every run. Or on its worker (the desktop app: a thread of its own):
// start() reads as fast as a webcam delivers, or a recording at its own pace. At the end of a
// recording the last picture stays.
//
//   CapturedCamera camera(std::move(*video::openFrameReader("demo.mp4")));
//   camera.advanceTo(engine.clock().now());
//   auto frame = camera.latestFrame();
class CapturedCamera : public CameraSource {
 public:
  explicit CapturedCamera(
      std::unique_ptr<FrameReader> reader,
      std::unique_ptr<engine::Worker> worker = std::make_unique<engine::ThreadWorker>());
  ~CapturedCamera() override;
  CapturedCamera(const CapturedCamera&) = delete;
  CapturedCamera& operator=(const CapturedCamera&) = delete;

  CameraFramePtr latestFrame() const override;
  void focus(std::optional<engine::Vector2> at) override;

  void advanceTo(double seconds);
  void start();
  void stop();

  const FrameReader& reader() const { return *reader_; }
  bool ended() const { return ended_; }

 private:
  bool readOne();

  std::unique_ptr<FrameReader> reader_;
  mutable std::mutex mutex_;
  CameraFramePtr frame_;
  std::uint64_t count_ = 0;
  std::atomic<bool> ended_ = false;
  std::unique_ptr<engine::Worker> worker_;
};

}  // namespace camera
