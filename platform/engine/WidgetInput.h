#pragma once

#include <optional>

#include "platform/engine/Math.h"

namespace engine {

class Dropdown;
class Engine;
class ScrollView;
class SceneObject;

// The pointer and the keyboard on the widgets of the screen canvases, once a frame before the
// per-frame steps. A press and a release on the same interactable button click it (it takes
// the selection first, as the console's `press` does); a press on a slider moves its value to
// the pointer and dragging keeps moving it; a tap on an input field gives it the selection,
// and typed text and Backspace then edit it (Enter lets it go); the arrow keys step the slider
// that holds the selection (Slider::keyStep); a tap on a drop-down opens its
// list, a tap on an option chooses it and any other tap closes it. Dragging more than a few
// pixels inside a scroll view scrolls it instead (the press on a button under it is dropped)
// and lets it glide after the release; the wheel scrolls the view under the pointer.
//
// Hit testing goes through the layout's draw order from the front: the first shown
// interactable widget whose rectangle, clipped by its scroll views, holds the point takes it;
// while an overlay (a popup) is shown, nothing behind it is reached.
class WidgetInput {
 public:
  explicit WidgetInput(Engine& engine) : engine_(engine) {}

  void step();
  // Whether the pointer that went down in this frame went to a widget (so not to the 3D scene).
  bool tookPress() const { return tookPress_; }
  // The interactable widget at a screen point, if any.
  SceneObject* widgetAt(Vector2 point) const;
  // The button under a held pointer, drawn pressed.
  SceneObject* pressed() const;
  // The control that Tab or Shift+Tab moved the selection to, drawn with a focus ring until the
  // pointer is used; null otherwise.
  SceneObject* keyboardFocus() const;

 private:
  struct Hit {
    SceneObject* widget = nullptr;
    bool blocked = false;
  };
  Hit hitTest(Vector2 point) const;
  ScrollView* scrollViewAt(Vector2 point) const;
  Dropdown* openDropdown() const;
  bool alive(const SceneObject* object) const;
  void down(Vector2 point);
  void move(Vector2 point);
  void up(Vector2 point);
  void release(SceneObject& widget);
  void slideTo(SceneObject& slider, Vector2 point);
  void type();
  // Moves the selection to the next (or previous) control that a press can reach, in reading
  // order, round the end.
  void moveFocus(bool forward);
  bool keyboardKeys();

  Engine& engine_;
  bool tookPress_ = false;
  SceneObject* pressed_ = nullptr;
  SceneObject* slider_ = nullptr;
  SceneObject* scroller_ = nullptr;
  SceneObject* choosing_ = nullptr;
  SceneObject* keyboardFocus_ = nullptr;
  std::optional<int> option_;
  bool dragging_ = false;
  Vector2 start_;
  Vector2 last_;
  float velocity_ = 0;
};

}  // namespace engine
