/*
 * Counts and logs each autofocus request even when no camera service is there to receive it, and
 * dumps the count as JSON.
 */
#include "platform/tracking/CameraFocus.h"

#include <nlohmann/json.hpp>

#include "platform/camera/CameraSource.h"
#include "platform/engine/Engine.h"

namespace tracking {

void CameraFocus::triggerAutofocus() {
  ++autofocusCount_;
  engine().log().info("camera: autofocus");
  if (auto* camera = engine().service<camera::CameraSource>()) camera->focus(std::nullopt);
}

void CameraFocus::dump(engine::Json& out) const {
  out = {{"autofocusCount", autofocusCount_}};
}

}  // namespace tracking
