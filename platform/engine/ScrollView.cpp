#include "platform/engine/ScrollView.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "platform/engine/Engine.h"

namespace engine {

namespace {

// Slower than this (units per second) a glide is over.
constexpr float kRestSpeed = 10;

}  // namespace

void ScrollView::scrollTo(float position) {
  setLayoutField(position_, std::clamp(position, 0.0f, maxPosition_));
}

// The layout clamps the position where it places the content: no need to place it again.
void ScrollView::setMaxPosition(float max) {
  maxPosition_ = std::max(0.0f, max);
  position_ = std::clamp(position_, 0.0f, maxPosition_);
}

void ScrollView::update() {
  if (velocity_ == 0) return;
  const auto dt = static_cast<float>(engine().clock().deltaTime());
  float before = position_;
  scrollBy(velocity_ * dt);
  velocity_ *= std::pow(decelerationRate, dt);
  // At an end, or slow enough: the glide stops there.
  if (position_ == before || std::fabs(velocity_) < kRestSpeed) velocity_ = 0;
}

void ScrollView::dump(Json& out) const {
  out = {{"position", position_},
         {"maxPosition", maxPosition_},
         {"barTop", barTop_},
         {"barBottom", barBottom_}};
}

}  // namespace engine
