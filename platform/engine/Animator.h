#pragma once

#include <string>
#include <vector>

#include "platform/engine/Component.h"

namespace engine {

// A stand-in for an animation state machine: named states on layer 0, and timed transitions
// that the scene defines ("Waving" after 1.5 s in "Entrada"). A cross-fade moves to a named
// state at once.
class Animator : public ComponentOf<Animator> {
 public:
  static constexpr std::string_view kTypeName = "Animator";

  // The first state added is the entry state.
  void addState(std::string name);
  void addTransition(std::string from, std::string to, double afterSeconds);
  const std::string& currentState() const { return current_; }
  bool isInState(std::string_view name) const { return current_ == name; }
  // normalizedTransition is accepted for callers' sake; headless, the change is immediate.
  void crossFade(const std::string& state, float normalizedTransition);

  void onEnable() override;
  void update() override;
  void dump(Json& out) const override;

 private:
  struct Transition {
    std::string from;
    std::string to;
    double after;
  };
  void enter(const std::string& state);

  std::vector<std::string> states_;
  std::vector<Transition> transitions_;
  std::string current_;
  double timeInState_ = 0;
};

}  // namespace engine
