#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Math.h"

namespace engine {

enum class RuntimePlatform { Android, Desktop };

// Input of the current frame. Front ends queue events; the engine applies them when a frame
// begins, so "pressed in this frame" means "queued before this frame started".
class Input {
 public:
  // Text is typed text (UTF-8, accents composed); Backspace and Enter are those keys; StepDown
  // and StepUp are the arrow keys (left or down, right or up); Wheel scrolls by `wheel` steps
  // (positive: the content moves down, as the wheel turned away).
  enum class EventKind {
    PointerDown,
    PointerUp,
    BackKey,
    PointerMove,
    Wheel,
    Text,
    Backspace,
    Enter,
    StepDown,
    StepUp,
    // Tab and Shift+Tab: the keyboard focus to the next or previous control; Space presses it.
    FocusNext,
    FocusPrevious,
    Space
  };
  struct Event {
    Event(EventKind kind, Vector2 position = {}) : kind(kind), position(position) {}
    static Event typed(std::string text) {
      Event event(EventKind::Text);
      event.text = std::move(text);
      return event;
    }
    // At the pointer's position.
    static Event scrolled(float steps) {
      Event event(EventKind::Wheel);
      event.wheel = steps;
      return event;
    }

    EventKind kind;
    Vector2 position;
    std::string text;
    float wheel = 0;
  };

  void queue(Event event) { queued_.push_back(std::move(event)); }
  // Applies the events queued for this frame. Pointer events beyond the first are kept for the
  // frames after, so a down and an up never land in the same frame (a run of moves counts as
  // its last one). Every queued key, text and wheel event is applied at once.
  void beginFrame();

  bool pointerDown() const { return pointerDown_; }
  bool pointerUp() const { return pointerUp_; }
  bool pointerHeld() const { return pointerHeld_; }
  // The pointer moved in this frame (while held or not).
  bool pointerMoved() const { return pointerMoved_; }
  Vector2 pointerPosition() const { return position_; }
  bool backKeyDown() const { return backKey_; }
  float wheel() const { return wheel_; }
  // This frame's text, Backspace, Enter and arrow-key events, in order.
  const std::vector<Event>& keys() const { return keys_; }

  RuntimePlatform platform() const { return platform_; }
  void setPlatform(RuntimePlatform platform) { platform_ = platform; }

 private:
  std::vector<Event> queued_;
  std::vector<Event> keys_;
  bool pointerDown_ = false;
  bool pointerUp_ = false;
  bool pointerHeld_ = false;
  bool pointerMoved_ = false;
  bool backKey_ = false;
  float wheel_ = 0;
  Vector2 position_;
  RuntimePlatform platform_ = RuntimePlatform::Android;
};

}  // namespace engine
