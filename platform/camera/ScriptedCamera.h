#pragma once

#include <mutex>
#include <optional>
#include <vector>

#include "platform/camera/CameraSource.h"

namespace camera {

// The console's camera: it shows the frame it was last given (none at first) and keeps the
// focus requests it received.
//
//   ScriptedCamera camera;
//   camera.show(frame);
class ScriptedCamera : public CameraSource {
 public:
  void show(CameraFramePtr frame);
  CameraFramePtr latestFrame() const override;
  void focus(std::optional<engine::Vector2> at) override { focusRequests_.push_back(at); }

  const std::vector<std::optional<engine::Vector2>>& focusRequests() const {
    return focusRequests_;
  }

 private:
  mutable std::mutex mutex_;
  CameraFramePtr frame_;
  std::vector<std::optional<engine::Vector2>> focusRequests_;
};

}  // namespace camera
