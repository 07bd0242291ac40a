#include "platform/camera/ScriptedCamera.h"

namespace camera {

void ScriptedCamera::show(CameraFramePtr frame) {
  std::lock_guard lock(mutex_);
  frame_ = std::move(frame);
}

CameraFramePtr ScriptedCamera::latestFrame() const {
  std::lock_guard lock(mutex_);
  return frame_;
}

}  // namespace camera
