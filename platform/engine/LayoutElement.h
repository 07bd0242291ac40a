#pragma once

#include "platform/engine/Component.h"

namespace engine {

// What an object asks of the layout group that places it, in canvas units. A negative preferred
// size leaves that size to the object's content; a flexible weight above 0 lets the object
// take that share of the room the group has left (across a group's axis: the whole room), 0
// keeps it at its preferred size, a negative one leaves it to the group's expand settings.
// ignoreLayout keeps the object out of its parent's group: its anchors place it instead. overlay
// also takes it out of the flow of drawing: its anchors place it in the whole screen's rectangle,
// it is drawn above the rest of its canvas (over a dimmed screen) and, while it is shown, nothing
// behind it takes a press: a popup.
class LayoutElement : public ComponentOf<LayoutElement> {
 public:
  static constexpr std::string_view kTypeName = "LayoutElement";

  float preferredWidth() const { return preferredWidth_; }
  void setPreferredWidth(float width) { setLayoutField(preferredWidth_, width); }
  float preferredHeight() const { return preferredHeight_; }
  void setPreferredHeight(float height) { setLayoutField(preferredHeight_, height); }
  float flexibleWidth() const { return flexibleWidth_; }
  void setFlexibleWidth(float weight) { setLayoutField(flexibleWidth_, weight); }
  float flexibleHeight() const { return flexibleHeight_; }
  void setFlexibleHeight(float weight) { setLayoutField(flexibleHeight_, weight); }
  bool ignoreLayout() const { return ignoreLayout_; }
  void setIgnoreLayout(bool ignore) { setLayoutField(ignoreLayout_, ignore); }
  bool overlay() const { return overlay_; }
  void setOverlay(bool overlay) { setLayoutField(overlay_, overlay); }

  void dump(Json& out) const override;

 private:
  float preferredWidth_ = -1;
  float preferredHeight_ = -1;
  float flexibleWidth_ = -1;
  float flexibleHeight_ = -1;
  bool ignoreLayout_ = false;
  bool overlay_ = false;
};

}  // namespace engine
