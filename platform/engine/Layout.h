#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/engine/Math.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/TextMeasurer.h"
#include "platform/engine/Widget.h"

namespace engine {

class Dropdown;
class Engine;
class Label;

// Whether the object is an overlay: placed on the whole screen, drawn above its canvas and
// taking every press inside it (LayoutElement.h).
bool isOverlay(const SceneObject& object);

// Places every widget of the screen canvases: each root object with a rectangle transform is a
// canvas covering the screen, scaled by its CanvasScaler; below it, rectangle transforms,
// layout groups, layout elements, content size fitters and scroll views decide each shown
// object's rectangle on the screen (RectTransform::screenRect()).
//
// update() recomputes only when something that the layout reads changed since the last time,
// so it may be called before every use:
//
//   engine.layout().update();
//   for (const Widget& widget : engine.layout().drawOrder()) draw(widget);
//
// What changes says so: every setter of something the layout reads (the screen size, the
// hierarchy, shown flags and enabled components, local positions and scales, rectangle and
// layout settings, texts, pictures, scroll positions) calls invalidate() with its object. That
// marks the object and its parents stale; the next update() lays the screen out again, measuring
// anew only the stale objects (the preferred sizes of the rest are kept). With nothing stale,
// update() does nothing at all.
//
// Inside a scroll view, a layout group that holds only a column of 100 rows or more (a long
// list) places only the rows within half a window of the window: the rows further away are
// not laid out, drawn or reached by presses, yet keep their room, so the list has its full
// length. Their arrangement is kept until something below the group changes, so scrolling a
// list costs the rows shown.
//
// Preferred sizes: a layout element's, else a layout group's (its children plus padding and
// spacing), else a label's text (its lines at the width it gets), else a picture's texture at
// the width it gets, else the larger of the widget's least size (controls: the theme's control
// height) and what its stretched children need; else its own size.
class Layout {
 public:
  explicit Layout(Engine& engine) : engine_(engine) {}

  void update();
  // The object changed in a way that the layout reads.
  void invalidate(const SceneObject& object);
  // Everything is stale: the screen size, the text measurer or the whole scene changed.
  void invalidateAll();
  // Layout passes so far: grows at every recomputation, and only then.
  std::uint64_t version() const { return version_; }
  // Preferred sizes measured so far (those kept from an earlier pass not counted).
  std::uint64_t measures() const { return measures_; }
  // The recomputation under way or last made: a rectangle placed in it is laid out.
  std::uint64_t pass() const { return pass_; }

  // The objects of the screen canvases in the order they are drawn, back to front: hierarchy
  // order, except that an overlay comes after the rest of its canvas.
  const std::vector<Widget>& drawOrder() const { return drawOrder_; }
  // Whether the object was placed at the last recomputation (RectTransform::laidOut()).
  bool placed(const SceneObject* object) const { return placed_.contains(object); }

  // The rectangles of an open drop-down's options, in order, on screen.
  std::vector<Rect> dropdownOptionRects(const Dropdown& dropdown) const;

  // Pixels per point of a label's font size where it is laid out (the renderer's text scale).
  float textScale(const Label& label) const;
  // The label's text as it is drawn inside its rectangle (wrapped to its width, if it wraps).
  TextMeasurer::Block measure(const Label& label) const;
  const TextMeasurer& measurer() const;

 private:
  struct Placer;
  void compute();
  // The object's measures at this scale, emptied when stale.
  SceneObject::LayoutMemo& memo(const SceneObject& object, Vector2 scale) const;

  Engine& engine_;
  bool dirty_ = true;
  // Measures made at another generation are stale (invalidateAll()).
  std::uint64_t generation_ = 1;
  std::uint64_t version_ = 0;
  std::uint64_t measures_ = 0;
  std::uint64_t pass_ = 0;
  std::vector<Widget> drawOrder_;
  std::unordered_set<const SceneObject*> placed_;
};

}  // namespace engine
