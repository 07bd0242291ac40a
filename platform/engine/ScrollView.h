#pragma once

#include "platform/engine/Component.h"

namespace engine {

// Makes its object's rectangle a window onto its children: a layout group on the object lays
// them out as if the window had no bottom, the scroll position moves them up and the window
// clips them. Children that ignore the layout stay where their anchors put them.
// Dragging (WidgetInput.h) moves the content with the pointer and lets it glide on after the
// release, slowing down; the wheel scrolls by steps. Positions are canvas units from the top,
// 0 to maxPosition().
//
// barTop and barBottom keep bands along the window's top and bottom edges (canvas units) clear
// of the scrolling content: what stays pinned there (a title, the way back) is all they show.
class ScrollView : public ComponentOf<ScrollView> {
 public:
  static constexpr std::string_view kTypeName = "ScrollView";

  // The share of its speed that a glide keeps after one second.
  float decelerationRate = 0.135f;
  // Canvas units per wheel step.
  float wheelStep = 120;
  float barTop() const { return barTop_; }
  void setBarTop(float height) { setLayoutField(barTop_, height); }
  float barBottom() const { return barBottom_; }
  void setBarBottom(float height) { setLayoutField(barBottom_, height); }

  float position() const { return position_; }
  float maxPosition() const { return maxPosition_; }
  float velocity() const { return velocity_; }
  // Moves the content: the layout places it again.
  void scrollTo(float position);
  void scrollBy(float delta) { scrollTo(position_ + delta); }
  // A drag ended moving at this speed (units per second): glide.
  void fling(float velocity) { velocity_ = velocity; }
  void stop() { velocity_ = 0; }

  void update() override;
  void dump(Json& out) const override;

 private:
  friend class Layout;
  // Set by the layout, which knows how long the content is.
  void setMaxPosition(float max);
  float barTop_ = 0;
  float barBottom_ = 0;
  float position_ = 0;
  float maxPosition_ = 0;
  float velocity_ = 0;
};

}  // namespace engine
