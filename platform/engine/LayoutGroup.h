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

  int paddingLeft() const { return paddingLeft_; }
  void setPaddingLeft(int padding) { set(paddingLeft_, padding); }
  int paddingRight() const { return paddingRight_; }
  void setPaddingRight(int padding) { set(paddingRight_, padding); }
  int paddingTop() const { return paddingTop_; }
  void setPaddingTop(int padding) { set(paddingTop_, padding); }
  int paddingBottom() const { return paddingBottom_; }
  void setPaddingBottom(int padding) { set(paddingBottom_, padding); }
  void setPadding(int all) {
    setPaddingLeft(all);
    setPaddingRight(all);
    setPaddingTop(all);
    setPaddingBottom(all);
  }
  float spacing() const { return spacing_; }
  void setSpacing(float spacing) { set(spacing_, spacing); }
  // Start is the left or the top.
  Align alignX() const { return alignX_; }
  void setAlignX(Align align) { set(alignX_, align); }
  Align alignY() const { return alignY_; }
  void setAlignY(Align align) { set(alignY_, align); }
  bool controlChildWidth() const { return controlChildWidth_; }
  void setControlChildWidth(bool control) { set(controlChildWidth_, control); }
  bool controlChildHeight() const { return controlChildHeight_; }
  void setControlChildHeight(bool control) { set(controlChildHeight_, control); }
  bool expandChildWidth() const { return expandChildWidth_; }
  void setExpandChildWidth(bool expand) { set(expandChildWidth_, expand); }
  bool expandChildHeight() const { return expandChildHeight_; }
  void setExpandChildHeight(bool expand) { set(expandChildHeight_, expand); }

 protected:
  LayoutGroup(bool expandChildWidth, bool expandChildHeight)
      : expandChildWidth_(expandChildWidth), expandChildHeight_(expandChildHeight) {}
  void dumpGroup(Json& out) const;
  // The group's settings changed: its object's layout is stale.
  virtual void changed() = 0;

 private:
  template <class T>
  void set(T& field, T value) {
    if (field == value) return;
    field = value;
    changed();
  }

  int paddingLeft_ = 0;
  int paddingRight_ = 0;
  int paddingTop_ = 0;
  int paddingBottom_ = 0;
  float spacing_ = 0;
  Align alignX_ = Align::Start;
  Align alignY_ = Align::Start;
  bool controlChildWidth_ = true;
  bool controlChildHeight_ = true;
  bool expandChildWidth_;
  bool expandChildHeight_;
};

}  // namespace engine
