#include "ar/TrackableHandleVideo.h"

#include "platform/tracking/VideoController.h"

void TrackableHandleVideo::OnTrackingLost() {
  if (m_Target) {
    auto* video = m_Target->object().getComponentInChildren<tracking::VideoController>();
    if (video) video->pause();
  }
  TrackableHandlePadrao::OnTrackingLost();
}

void TrackableHandleVideo::foundStep() {
  if (personagem) personagem->setActive(true);
  TrackableHandlePadrao::foundStep();
}

void TrackableHandleVideo::lostStep() {
  TrackableHandlePadrao::lostStep();
  if (personagem) personagem->setActive(false);
}
