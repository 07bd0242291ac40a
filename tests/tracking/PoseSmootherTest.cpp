// The pose's smoothing: steady on a still page, close behind a moving one, fresh after a loss.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "platform/tracking/OneEuroFilter.h"
#include "platform/tracking/PoseSmoother.h"

namespace {

// Seconds between samples at 30 a second; sample k is stamped k * kFrame.
constexpr double kFrame = 1.0 / 30;

// Population standard deviation: the squared distances are divided by n, not n - 1. An empty list
// would give 0 / 0, a NaN, so callers pass at least one value.
double spread(const std::vector<double>& values) {
  double mean = 0;
  for (double v : values)
    mean += v / double(values.size());
  double sum = 0;
  for (double v : values)
    sum += (v - mean) * (v - mean);
  return std::sqrt(sum / double(values.size()));
}

TEST(OneEuroFilter, CalmsNoiseOnAStillValue) {
  tracking::OneEuroFilter filter({.minCutoff = 1, .beta = 40});
  std::mt19937 random(3);
  std::normal_distribution<double> noise(0, 0.001);
  std::vector<double> measured, smoothed;
  for (int k = 0; k < 300; ++k) {
    const double value = 0.2 + noise(random);
    const double out = filter.filter(value, k * kFrame);
    // The first 30 samples, one second, are left out so that the filter's settling does not count;
    // 270 remain.
    if (k < 30) continue;
    measured.push_back(value);
    smoothed.push_back(out);
  }
  EXPECT_LT(spread(smoothed), spread(measured) / 2);
}

// At a steady speed the filter's cut-off rises: it trails by less than a frame's travel.
TEST(OneEuroFilter, FollowsASteadyMotionWithinAFrame) {
  tracking::OneEuroFilter filter({.minCutoff = 1, .beta = 40});
  const double speed = 0.14;  // metres a second: 200 px/s for a cover 0.45 m away
  double out = 0;
  for (int k = 0; k < 60; ++k)
    out = filter.filter(speed * k * kFrame, k * kFrame);
  // The last sample is k = 59, truly at 0.14 * 59 / 30 = 0.2753 m; the output may trail it by less
  // than 0.14 / 30 = 0.0047 m.
  EXPECT_LT(speed * 59 * kFrame - out, speed * kFrame);
  tracking::OneEuroFilter slow({.minCutoff = 1, .beta = 0});
  for (int k = 0; k < 60; ++k)
    out = slow.filter(speed * k * kFrame, k * kFrame);
  EXPECT_GT(speed * 59 * kFrame - out, speed * kFrame) << "without the speed term it trails";
}

TEST(OneEuroFilter, TheFirstSampleAndTheOneAfterAResetPassAsTheyAre) {
  tracking::OneEuroFilter filter({.minCutoff = 1, .beta = 0});
  EXPECT_EQ(filter.filter(5, 0), 5);
  EXPECT_NE(filter.filter(6, kFrame), 6);
  filter.reset();
  EXPECT_EQ(filter.filter(-3, 2 * kFrame), -3);
  EXPECT_TRUE(std::isfinite(filter.filter(-2, 2 * kFrame))) << "two samples at one time";
}

TEST(PoseSmoother, TurnsTheShortWayThroughAHalfTurn) {
  tracking::PoseSmoother smoother;
  // From 179 to -179 is 2 degrees across the half turn, while a plain average would swing through
  // 0. The result may stay under 180 or run past it, up to 181.1.
  smoother.smooth({{0, 0, 0.4f}, {0, 0, 179}}, 0);
  const tracking::Pose next = smoother.smooth({{0, 0, 0.4f}, {0, 0, -179}}, kFrame);
  EXPECT_GT(next.euler.z, 178.9f);
  EXPECT_LT(next.euler.z, 181.1f);
  smoother.reset();
  const tracking::Pose fresh = smoother.smooth({{0.1f, 0, 0.5f}, {5, 0, -179}}, 2 * kFrame);
  // Exact equality: after the reset nothing of the earlier pose is blended in, and -179 is not
  // rewritten as 181.
  EXPECT_EQ(fresh, (tracking::Pose{{0.1f, 0, 0.5f}, {5, 0, -179}}));
}

}  // namespace
