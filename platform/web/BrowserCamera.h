#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/camera/CameraSource.h"
#include "platform/engine/Log.h"

namespace camera {

// The browser's rear camera (getUserMedia, facingMode "environment") as a camera source. open()
// asks the browser for the camera, which answers later (the person may be asked first); close()
// stops its tracks, so the browser shows the camera as off. Each new video frame (the video's
// requestVideoFrameCallback where the browser has it, else each animation frame) is drawn into
// a canvas; poll(), once a frame on the main thread, copies the newest into wasm memory as the
// camera's frame. A refused permission or a missing camera is one error line, as a webcam that
// cannot open is on Linux, and the source then has no frames.
//
//   BrowserCamera camera(engine.log(), "0");
//   camera.open();                              // the book camera screen opens
//   engine.addFramePoller([&] { camera.poll(); });
class BrowserCamera : public CameraSource {
 public:
  BrowserCamera(engine::Log& log, std::string name);
  ~BrowserCamera() override;
  BrowserCamera(const BrowserCamera&) = delete;
  BrowserCamera& operator=(const BrowserCamera&) = delete;

  CameraFramePtr latestFrame() const override { return frame_; }
  // A one-shot focus where the camera's track offers it; browsers mostly do not.
  void focus(std::optional<engine::Vector2> at) override;
  void open() override;
  void close() override;

  // Takes the camera's newest picture if one came since the last call.
  void poll();

  bool isOpen() const { return camera_ != 0; }
  const std::string& name() const { return name_; }

 private:
  engine::Log& log_;
  std::string name_;
  // The browser's handle of this opening; 0 while closed.
  int camera_ = 0;
  CameraFramePtr frame_;
  std::uint64_t count_ = 0;
  std::uint64_t opening_ = 0;
  std::vector<std::uint8_t> rgba_;
  bool tooLargeSaid_ = false;
};

}  // namespace camera
