#pragma once

#include "platform/engine/Component.h"

namespace engine {

// What a vertical or horizontal layout group shares: it places the shown children of its object
// that have a rectangle transform one after the other along its axis, inside its padding, with
// spacing between them, and ignores their anchors. Units are the canvas's.
//
// With controlChildWidth / controlChildHeight the group sets that size of each child (its
// preferred size, see Layout.h); otherwise the child keeps its own `size` on that axis.
// expandChildWidth / expandChildHeight also hand the room left over to the children (across
// the axis: each child spans the whole width or height). Alignment places the children when
// they do not fill the room.
class LayoutGroup {
 public:
  enum class Axis { Horizontal, Vertical };
  enum class Align { Start, Centre, End };

  virtual ~LayoutGroup() = default;
  virtual Axis axis() const = 0;

  int paddingLeft = 0;
  int paddingRight = 0;
  int paddingTop = 0;
  int paddingBottom = 0;
  float spacing = 0;
  // Start is the left or the top.
  Align alignX = Align::Start;
  Align alignY = Align::Start;
  bool controlChildWidth = true;
  bool controlChildHeight = true;
  bool expandChildWidth = false;
  bool expandChildHeight = false;

  void setPadding(int all) { paddingLeft = paddingRight = paddingTop = paddingBottom = all; }

 protected:
  void dumpGroup(Json& out) const;
};

}  // namespace engine
