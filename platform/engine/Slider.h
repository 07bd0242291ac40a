#pragma once

#include <functional>
#include <vector>

#include "platform/engine/Component.h"

namespace engine {

// A slider between min and max. Every actual change of its value, by code or by the user,
// notifies its value-changed handlers; setting the value it already has notifies nobody.
class Slider : public ComponentOf<Slider> {
 public:
  static constexpr std::string_view kTypeName = "Slider";

  float value() const { return value_; }
  float minValue() const { return min_; }
  float maxValue() const { return max_; }
  bool wholeNumbers() const { return wholeNumbers_; }
  // Clamped to the range and, with whole numbers, rounded.
  void setValue(float value);
  // Keeps the value inside the new range (which may notify).
  void setRange(float min, float max);
  void setWholeNumbers(bool whole);
  // How far an arrow key moves the value while the slider holds the selection: the step given,
  // else 1 with whole numbers, else a hundredth of the range.
  float keyStep() const;
  void setKeyStep(float step) { keyStep_ = step; }
  void addValueChangedHandler(std::function<void(float)> handler) {
    valueChanged_.push_back(std::move(handler));
  }

  void dump(Json& out) const override;

 private:
  float constrain(float value) const;
  float value_ = 0;
  float min_ = 0;
  float max_ = 1;
  bool wholeNumbers_ = false;
  float keyStep_ = 0;
  std::vector<std::function<void(float)>> valueChanged_;
};

}  // namespace engine
