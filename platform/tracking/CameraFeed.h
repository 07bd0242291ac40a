#pragma once

#include <string_view>

#include "platform/engine/Component.h"

namespace tracking {

// Keeps the camera source open while the screen that shows it is: opened by the enable step
// (a recording from its first picture), closed by the disable step, so that nothing is read
// while no camera screen is open. On an object with a Camera it makes that camera the real one:
// each frame its field of view follows the picture's size and the lens's horizontal field of
// view, so that the content over a page meets the page drawn behind it.
class CameraFeed : public engine::ComponentOf<CameraFeed> {
 public:
  static constexpr std::string_view kTypeName = "CameraFeed";
  // Taken for the view until the camera gives its first picture.
  static constexpr int kUsualWidth = 640;
  static constexpr int kUsualHeight = 480;

  // Degrees; the recogniser's intrinsics use the same lens.
  float horizontalFieldOfView = 60;

  void onEnable() override;
  void update() override;
  void onDisable() override;
};

}  // namespace tracking
