#pragma once

#include <algorithm>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace engine {

// On the root of a screen canvas: canvas units are pixels of the reference resolution, scaled
// so that the whole reference rectangle fits the screen (the screen's other side gets more
// units than the reference). A 540x960 screen shows a 1080x1920 canvas at half size.
class CanvasScaler : public ComponentOf<CanvasScaler> {
 public:
  static constexpr std::string_view kTypeName = "CanvasScaler";

  Vector2 referenceResolution{1080, 1920};

  // Screen pixels per canvas unit.
  float scaleFactor(float screenWidth, float screenHeight) const {
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0) return 1;
    return std::max(
        std::min(screenWidth / referenceResolution.x, screenHeight / referenceResolution.y), 1e-3f);
  }

  void dump(Json& out) const override;
};

}  // namespace engine
