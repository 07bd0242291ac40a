#include "platform/engine/Slider.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

namespace engine {

float Slider::keyStep() const {
  if (keyStep_ > 0) return keyStep_;
  return wholeNumbers_ ? 1.0f : (max_ - min_) / 100;
}

float Slider::constrain(float value) const {
  float v = std::clamp(value, min_, max_);
  return wholeNumbers_ ? std::round(v) : v;
}

void Slider::setValue(float value) {
  float v = constrain(value);
  if (v == value_) return;
  value_ = v;
  auto handlers = valueChanged_;
  for (auto& handler : handlers)
    handler(value_);
}

void Slider::setRange(float min, float max) {
  min_ = min;
  max_ = std::max(min, max);
  setValue(value_);
}

void Slider::setWholeNumbers(bool whole) {
  wholeNumbers_ = whole;
  setValue(value_);
}

void Slider::dump(Json& out) const {
  out = {{"value", value_}, {"min", min_}, {"max", max_}};
}

}  // namespace engine
