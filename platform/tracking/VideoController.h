#pragma once

#include <string>

#include "platform/engine/Component.h"

namespace tracking {

// The tracking engine's sample component that plays a video over an image target: it starts
// when its object is shown and stops when paused. Headless, it only keeps whether it plays.
class VideoController : public engine::ComponentOf<VideoController> {
 public:
  static constexpr std::string_view kTypeName = "VideoController";

  std::string url;

  void onEnable() override { play(); }
  void play() { playing_ = true; }
  void pause() { playing_ = false; }
  bool playing() const { return playing_; }

  void dump(engine::Json& out) const override;

 private:
  bool playing_ = false;
};

}  // namespace tracking
