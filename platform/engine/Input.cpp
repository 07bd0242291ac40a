/*
 * Turns the queued events into the state of one frame: flags, wheel sum, key list and pointer
 * position. One pass over the queue applies what fits the frame and keeps the rest, in order, in a
 * new queue.
 */
#include "platform/engine/Input.h"

namespace engine {

void Input::beginFrame() {
  pointerDown_ = false;
  pointerUp_ = false;
  pointerMoved_ = false;
  backKey_ = false;
  wheel_ = 0;
  keys_.clear();
  std::vector<Event> later;
  bool pointerTaken = false;
  for (std::size_t i = 0; i < queued_.size(); ++i) {
    Event& event = queued_[i];
    switch (event.kind) {
      case EventKind::BackKey:
        if (backKey_) {
          later.push_back(std::move(event));
        } else {
          backKey_ = true;
        }
        continue;
      case EventKind::Wheel:
        wheel_ += event.wheel;
        continue;
      case EventKind::Text:
      case EventKind::Backspace:
      case EventKind::Enter:
      case EventKind::StepDown:
      case EventKind::StepUp:
      case EventKind::FocusNext:
      case EventKind::FocusPrevious:
      case EventKind::Space:
        keys_.push_back(std::move(event));
        continue;
      default:
        break;
    }
    bool runOfMoves = event.kind == EventKind::PointerMove && i + 1 < queued_.size() &&
                      queued_[i + 1].kind == EventKind::PointerMove;
    // Down, move, move, up takes three frames: the down, then the last move, then the up. A run
    // met after the frame's pointer event is kept whole and shortened later.
    if (runOfMoves && !pointerTaken) continue;
    if (pointerTaken) {
      later.push_back(std::move(event));
      continue;
    }
    pointerTaken = true;
    // Compared before position_ is overwritten; a press at a new place counts as a move too.
    pointerMoved_ = position_ != event.position;
    position_ = event.position;
    if (event.kind == EventKind::PointerDown) {
      pointerDown_ = true;
      pointerHeld_ = true;
    } else if (event.kind == EventKind::PointerUp) {
      pointerUp_ = true;
      pointerHeld_ = false;
    }
  }
  queued_ = std::move(later);
}

}  // namespace engine
