#pragma once

#include <memory>
#include <string_view>

#include "ar/TrackableHandlePadrao.h"

// The handler of a target that plays a video: on a loss it first pauses the target's video.
// Its character (optional) is shown when the page is found and hidden when it is lost, so that
// it neither talks nor takes presses while its page is away.
class TrackableHandleVideo : public TrackableHandlePadrao {
 public:
  static constexpr std::string_view kTypeName = "TrackableHandleVideo";

  engine::SceneObject* personagem = nullptr;

  std::string_view typeName() const override { return kTypeName; }
  std::unique_ptr<engine::Component> clone() const override {
    return std::make_unique<TrackableHandleVideo>(*this);
  }

  void OnTrackingLost() override;

 protected:
  void foundStep() override;
  void lostStep() override;
};
