#pragma once

#include <memory>
#include <string_view>

#include "ar/TrackableHandlePadrao.h"

// The handler of a target that plays a video: on a loss it first pauses the target's video.
class TrackableHandleVideo : public TrackableHandlePadrao {
 public:
  static constexpr std::string_view kTypeName = "TrackableHandleVideo";

  std::string_view typeName() const override { return kTypeName; }
  std::unique_ptr<engine::Component> clone() const override {
    return std::make_unique<TrackableHandleVideo>(*this);
  }

  void OnTrackingLost() override;
};
