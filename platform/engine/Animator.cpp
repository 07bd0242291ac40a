#include "platform/engine/Animator.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "platform/engine/Engine.h"

namespace engine {

void Animator::addState(std::string name) {
  if (states_.empty()) current_ = name;
  states_.push_back(std::move(name));
}

void Animator::addTransition(std::string from, std::string to, double afterSeconds) {
  transitions_.push_back({std::move(from), std::move(to), afterSeconds});
}

void Animator::enter(const std::string& state) {
  current_ = state;
  timeInState_ = 0;
}

// Like a state machine whose object is switched off and on, it starts again at its entry.
void Animator::onEnable() {
  if (!states_.empty()) enter(states_.front());
}

void Animator::crossFade(const std::string& state, float) {
  if (std::find(states_.begin(), states_.end(), state) == states_.end()) {
    engine().log().warning("Animator: no state named " + state);
    return;
  }
  enter(state);
}

void Animator::update() {
  timeInState_ += engine().clock().deltaTime();
  for (const auto& transition : transitions_) {
    if (transition.from == current_ && timeInState_ + 1e-9 >= transition.after) {
      enter(transition.to);
      return;
    }
  }
}

void Animator::dump(Json& out) const {
  out = {{"state", current_}};
}

}  // namespace engine
