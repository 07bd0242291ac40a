/*
 * Ties the camera source to the component's enable and disable steps and refits the view on each
 * update. Without a camera service, opening and closing do nothing.
 */
#include "platform/tracking/CameraFeed.h"

#include "platform/camera/CameraSource.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Engine.h"

namespace tracking {

void CameraFeed::onEnable() {
  if (auto* camera = engine().service<camera::CameraSource>()) camera->open();
}

void CameraFeed::update() {
  auto* view = object().getComponent<engine::Camera>();
  if (!view) return;
  const auto* camera = engine().service<camera::CameraSource>();
  camera::CameraFramePtr frame = camera ? camera->latestFrame() : nullptr;
  // Width and height are taken from the frame or from the usual size together, so the proportions
  // are never mixed.
  const bool real = frame && frame->width > 0 && frame->height > 0;
  view->fieldOfView = engine::Camera::fieldOfViewShowing(
      real ? frame->width : kUsualWidth, real ? frame->height : kUsualHeight, horizontalFieldOfView,
      engine().screenWidth(), engine().screenHeight());
}

void CameraFeed::onDisable() {
  if (auto* camera = engine().service<camera::CameraSource>()) camera->close();
}

}  // namespace tracking
