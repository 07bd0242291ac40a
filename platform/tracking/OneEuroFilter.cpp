#include "platform/tracking/OneEuroFilter.h"

#include <cmath>
#include <numbers>

namespace tracking {

namespace {

// Two samples at the same time (a frame given twice) count as a frame of a 30 Hz camera apart.
constexpr double kFallbackInterval = 1.0 / 30;

double smoothing(double cutoff, double interval) {
  const double tau = 1 / (2 * std::numbers::pi * cutoff);
  return 1 / (1 + tau / interval);
}

}  // namespace

double OneEuroFilter::filter(double value, double seconds) {
  if (!last_) {
    last_ = State{value, 0, seconds};
    return value;
  }
  double interval = seconds - last_->seconds;
  if (interval <= 0) interval = kFallbackInterval;
  const double rawSpeed = (value - last_->value) / interval;
  const double speed =
      last_->speed + smoothing(settings_.derivativeCutoff, interval) * (rawSpeed - last_->speed);
  const double cutoff = settings_.minCutoff + settings_.beta * std::fabs(speed);
  const double smoothed = last_->value + smoothing(cutoff, interval) * (value - last_->value);
  last_ = State{smoothed, speed, seconds};
  return smoothed;
}

}  // namespace tracking
