#include "platform/tracking/CameraFocus.h"

#include "platform/camera/CameraSource.h"
#include "platform/engine/Engine.h"

namespace tracking {

void CameraFocus::triggerAutofocus() {
  ++autofocusCount_;
  engine().log().info("camera: autofocus");
  if (auto* camera = engine().service<camera::CameraSource>()) camera->focus(std::nullopt);
}

}  // namespace tracking
