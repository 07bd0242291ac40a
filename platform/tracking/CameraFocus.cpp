#include "platform/tracking/CameraFocus.h"

#include "platform/engine/Engine.h"

namespace tracking {

void CameraFocus::triggerAutofocus() {
  ++autofocusCount_;
  engine().log().info("camera: autofocus");
}

}  // namespace tracking
