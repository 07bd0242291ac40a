#pragma once

#include <string_view>
#include <vector>

#include "platform/engine/Math.h"

namespace engine {

enum class RuntimePlatform { Android, Desktop };

// Input of the current frame. Front ends queue events; the engine applies them when a frame
// begins, so "pressed in this frame" means "queued before this frame started".
class Input {
 public:
  enum class EventKind { PointerDown, PointerUp, BackKey };
  struct Event {
    EventKind kind;
    Vector2 position;
  };

  void queue(Event event) { queued_.push_back(event); }
  // Applies the events queued for this frame. Events of one kind beyond the first are kept
  // for the frames after, so a down and an up never land in the same frame.
  void beginFrame();

  bool pointerDown() const { return pointerDown_; }
  bool pointerUp() const { return pointerUp_; }
  bool pointerHeld() const { return pointerHeld_; }
  Vector2 pointerPosition() const { return position_; }
  bool backKeyDown() const { return backKey_; }
  bool hasQueuedEvents() const { return !queued_.empty(); }

  RuntimePlatform platform() const { return platform_; }
  void setPlatform(RuntimePlatform platform) { platform_ = platform; }

 private:
  std::vector<Event> queued_;
  bool pointerDown_ = false;
  bool pointerUp_ = false;
  bool pointerHeld_ = false;
  bool backKey_ = false;
  Vector2 position_;
  RuntimePlatform platform_ = RuntimePlatform::Android;
};

}  // namespace engine
