#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/engine/Math.h"
#include "platform/engine/TextMeasurer.h"

namespace engine {

class Dropdown;
class Engine;
class Label;
class SceneObject;

// Whether the object is an overlay: placed on the whole screen, drawn above its canvas and
// taking every press inside it (LayoutElement.h).
bool isOverlay(const SceneObject& object);

// Places every widget of the screen canvases: each root object with a rectangle transform is a
// canvas covering the screen, scaled by its CanvasScaler; below it, rectangle transforms,
// layout groups, layout elements, content size fitters and scroll views decide each shown
// object's rectangle on the screen (RectTransform::screenRect()).
//
// update() recomputes only when something that the layout reads changed since the last time
// (the screen size, the hierarchy, shown flags, local positions and scales, rectangle and
// layout settings, texts, scroll positions), so it may be called before every use:
//
//   engine.layout().update();
//   for (SceneObject* object : engine.layout().drawOrder()) draw(*object);
//
// Preferred sizes: a layout element's, else a layout group's (its children plus padding and
// spacing), else a label's text (its lines at the width it gets), else a picture's texture at
// the width it gets, else the larger of the widget's least size (controls: the theme's control
// height) and what its stretched children need; else its own size.
class Layout {
 public:
  explicit Layout(Engine& engine) : engine_(engine) {}

  void update();
  // Grows at every recomputation.
  std::uint64_t version() const { return version_; }

  // The objects of the screen canvases in the order they are drawn, back to front: hierarchy
  // order, except that an overlay comes after the rest of its canvas.
  const std::vector<SceneObject*>& drawOrder() const { return drawOrder_; }
  // Whether the object was shown on a canvas at the last recomputation.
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
  std::uint64_t fingerprint() const;
  void compute();

  Engine& engine_;
  bool valid_ = false;
  std::uint64_t fingerprint_ = 0;
  std::uint64_t version_ = 0;
  std::vector<SceneObject*> drawOrder_;
  std::unordered_set<const SceneObject*> placed_;
};

}  // namespace engine
