#pragma once

#include <cstdint>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace engine {

// Distances inside the four edges of a rectangle, in canvas units.
struct Insets {
  float left = 0;
  float top = 0;
  float right = 0;
  float bottom = 0;
};

// The rectangle of a UI object, placed in its parent's rectangle. Anchors are fractions of the
// parent's rectangle (0,0 bottom left, 1,1 top right); size is what the rectangle measures beyond
// the span of its anchors; anchoredPosition moves its pivot away from the anchors' reference
// point. Units are the canvas's (reference pixels); y grows up, as for the rest of the scene.
// The object's localPosition moves the rectangle further (the panel animations do so) and its
// localScale scales it about the pivot.
//
//   rect.stretch({48, 48, 48, 200});     // fill the parent, 48 in, 200 clear at the bottom
//   rect.anchorTop(160);                 // a bar 160 high along the parent's top
//
// A layout group on the parent places its children itself (LayoutGroup.h); the layout writes
// the result to screenRect() and leaves the fields above as they are.
class RectTransform : public ComponentOf<RectTransform> {
 public:
  static constexpr std::string_view kTypeName = "RectTransform";

  const Vector2& anchorMin() const { return anchorMin_; }
  void setAnchorMin(Vector2 anchor) { setLayoutField(anchorMin_, anchor); }
  const Vector2& anchorMax() const { return anchorMax_; }
  void setAnchorMax(Vector2 anchor) { setLayoutField(anchorMax_, anchor); }
  // Both anchors at once.
  void setAnchors(Vector2 min, Vector2 max) {
    setAnchorMin(min);
    setAnchorMax(max);
  }
  const Vector2& pivot() const { return pivot_; }
  void setPivot(Vector2 pivot) { setLayoutField(pivot_, pivot); }
  const Vector2& size() const { return size_; }
  void setSize(Vector2 size) { setLayoutField(size_, size); }
  const Vector2& anchoredPosition() const { return anchoredPosition_; }
  void setAnchoredPosition(Vector2 position) { setLayoutField(anchoredPosition_, position); }

  // Anchored to the parent's edges, the given distances inside them.
  void stretch(Insets insets = {});
  // A full-width bar of this height along the parent's top or bottom edge, inset from it.
  void anchorTop(float height, float inset = 0);
  void anchorBottom(float height, float inset = 0);

  // Where the last layout put the rectangle, in screen pixels; see laidOut().
  const Rect& screenRect() const { return screenRect_; }
  // Whether the last layout placed the object: it is shown on a screen canvas and, inside a
  // scroll view, near enough to the window to be seen (Layout.h).
  bool laidOut() const;
  // The part of the screen it may draw on and take pointer presses in: the screen, less what
  // the scroll views above it cut away.
  const Rect& clipRect() const { return clipRect_; }
  // Screen pixels per canvas unit here: the canvas's scale times the local scales above.
  Vector2 pixelScale() const { return pixelScale_; }

  void dump(Json& out) const override;

 private:
  friend class Layout;
  // Every place at once: the layout is told once.
  void place(Vector2 anchorMin, Vector2 anchorMax, Vector2 pivot, Vector2 size,
             Vector2 anchoredPosition);

  Vector2 anchorMin_{0.5f, 0.5f};
  Vector2 anchorMax_{0.5f, 0.5f};
  Vector2 pivot_{0.5f, 0.5f};
  Vector2 size_;
  Vector2 anchoredPosition_;
  Rect screenRect_;
  Rect clipRect_;
  Vector2 pixelScale_{1, 1};
  // The layout pass that placed it last (Layout::pass()).
  std::uint64_t laidOutPass_ = 0;
};

}  // namespace engine
