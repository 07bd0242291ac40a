/*
 * Runs the six numbers of a pose through six independent filters, position in slots 0 to 2 and
 * angles in 3 to 5. Each angle is first moved by whole turns next to the last output, so its
 * filter sees no jump.
 */
#include "platform/tracking/PoseSmoother.h"

#include <cmath>

namespace tracking {

namespace {

// The angle, by whole turns, nearest to the reference.
float nearestTurn(float angle, float reference) {
  // For -179 with reference 178, -357 / 360 rounds to -1, which gives 181.
  return angle - 360.0f * std::round((angle - reference) / 360.0f);
}

}  // namespace

PoseSmoother::PoseSmoother(const Settings& settings)
    : filters_{OneEuroFilter(settings.position), OneEuroFilter(settings.position),
               OneEuroFilter(settings.position), OneEuroFilter(settings.angle),
               OneEuroFilter(settings.angle),    OneEuroFilter(settings.angle)} {}

Pose PoseSmoother::smooth(const Pose& measured, double seconds) {
  engine::Vector3 euler = measured.euler;
  if (started_) {
    euler = {nearestTurn(euler.x, lastEuler_.x), nearestTurn(euler.y, lastEuler_.y),
             nearestTurn(euler.z, lastEuler_.z)};
  }
  started_ = true;
  auto f = [&](std::size_t i, float value) {
    return static_cast<float>(filters_[i].filter(value, seconds));
  };
  Pose out{{f(0, measured.position.x), f(1, measured.position.y), f(2, measured.position.z)},
           {f(3, euler.x), f(4, euler.y), f(5, euler.z)}};
  // Kept unwrapped, so output angles may run past 180 on a page that keeps turning.
  lastEuler_ = out.euler;
  return out;
}

void PoseSmoother::reset() {
  for (auto& filter : filters_)
    filter.reset();
  started_ = false;
}

}  // namespace tracking
