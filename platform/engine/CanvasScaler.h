#pragma once

#include <algorithm>
#include <utility>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace engine {

// On the root of a screen canvas: canvas units are pixels of the reference resolution, scaled
// so that the whole reference rectangle fits the screen (the screen's other side gets more
// units than the reference). A 540x960 screen shows a 1080x1920 canvas at half size. A screen
// held the other way fits the reference turned with it, so that text keeps its size when a
// phone is turned: 1920x1080 shows the canvas at full size, not at 1080/1920 of it.
class CanvasScaler : public ComponentOf<CanvasScaler> {
 public:
  static constexpr std::string_view kTypeName = "CanvasScaler";

  const Vector2& referenceResolution() const { return referenceResolution_; }
  void setReferenceResolution(Vector2 resolution) {
    setLayoutField(referenceResolution_, resolution);
  }

  // Screen pixels per canvas unit.
  float scaleFactor(float screenWidth, float screenHeight) const {
    Vector2 r = referenceResolution_;
    if (r.x <= 0 || r.y <= 0) return 1;
    if ((screenWidth > screenHeight) != (r.x > r.y)) std::swap(r.x, r.y);
    return std::max(std::min(screenWidth / r.x, screenHeight / r.y), 1e-3f);
  }

  void dump(Json& out) const override;

 private:
  Vector2 referenceResolution_{1080, 1920};
};

}  // namespace engine
