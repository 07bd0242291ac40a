#pragma once

#include <string_view>

#include "platform/engine/Component.h"

namespace tracking {

// Keeps the camera source open while the screen that shows it is: opened by the enable step
// (a recording from its first picture), closed by the disable step, so that nothing is read
// while no camera screen is open.
class CameraFeed : public engine::ComponentOf<CameraFeed> {
 public:
  static constexpr std::string_view kTypeName = "CameraFeed";

  void onEnable() override;
  void onDisable() override;
};

}  // namespace tracking
