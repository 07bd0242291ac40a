#include "platform/engine/Input.h"

namespace engine {

void Input::beginFrame() {
  pointerDown_ = false;
  pointerUp_ = false;
  backKey_ = false;
  std::vector<Event> later;
  bool pointerTaken = false;
  for (const Event& event : queued_) {
    if (event.kind == EventKind::BackKey) {
      if (backKey_) {
        later.push_back(event);
      } else {
        backKey_ = true;
      }
      continue;
    }
    if (pointerTaken) {
      later.push_back(event);
      continue;
    }
    pointerTaken = true;
    position_ = event.position;
    if (event.kind == EventKind::PointerDown) {
      pointerDown_ = true;
      pointerHeld_ = true;
    } else {
      pointerUp_ = true;
      pointerHeld_ = false;
    }
  }
  queued_ = std::move(later);
}

}  // namespace engine
