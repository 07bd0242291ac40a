#pragma once

#include "platform/engine/Component.h"

namespace engine {

// Sizes its object's rectangle to the preferred size of its content on the chosen axes (the
// height for the width it has), in place of the rectangle's own size. A layout group that
// controls the object's size wins over the fitter.
class ContentSizeFitter : public ComponentOf<ContentSizeFitter> {
 public:
  static constexpr std::string_view kTypeName = "ContentSizeFitter";

  bool fitWidth() const { return fitWidth_; }
  void setFitWidth(bool fit) { setLayoutField(fitWidth_, fit); }
  bool fitHeight() const { return fitHeight_; }
  void setFitHeight(bool fit) { setLayoutField(fitHeight_, fit); }

  void dump(Json& out) const override;

 private:
  bool fitWidth_ = false;
  bool fitHeight_ = true;
};

}  // namespace engine
