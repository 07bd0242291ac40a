#include "platform/tracking/CameraFeed.h"

#include "platform/camera/CameraSource.h"
#include "platform/engine/Engine.h"

namespace tracking {

void CameraFeed::onEnable() {
  if (auto* camera = engine().service<camera::CameraSource>()) camera->open();
}

void CameraFeed::onDisable() {
  if (auto* camera = engine().service<camera::CameraSource>()) camera->close();
}

}  // namespace tracking
