#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/engine/Component.h"

namespace engine {

// A drop-down list of options; its value is the selected index.
class Dropdown : public ComponentOf<Dropdown> {
 public:
  static constexpr std::string_view kTypeName = "Dropdown";

  std::vector<std::string> options;
  int value() const { return value_; }
  // Out-of-range indices are refused (false); a change notifies the handlers.
  bool setValue(int index);
  void addValueChangedHandler(std::function<void(int)> handler) {
    valueChanged_.push_back(std::move(handler));
  }

  // Its list of options is open over the screen (a tap on the drop-down opens it).
  bool expanded() const { return expanded_; }
  void setExpanded(bool expanded) { expanded_ = expanded; }

  void dump(Json& out) const override;

 private:
  int value_ = 0;
  bool expanded_ = false;
  std::vector<std::function<void(int)>> valueChanged_;
};

}  // namespace engine
