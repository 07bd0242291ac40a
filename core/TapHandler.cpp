#include "core/TapHandler.h"

#include "platform/engine/Engine.h"
#include "platform/tracking/CameraFocus.h"

void TapHandler::HandleTap() {
  if (!engine().input().pointerUp()) return;
  OnSingleTap();
  OnSingleTapConfirmed();
}

void TapHandler::OnSingleTapConfirmed() {
  if (auto* camera = object().getComponentInChildren<tracking::CameraFocus>())
    camera->triggerAutofocus();
}
