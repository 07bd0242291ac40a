#pragma once

#include <array>

#include "platform/tracking/OneEuroFilter.h"
#include "platform/tracking/TargetReport.h"

namespace tracking {

// Steadies a page's measured pose from frame to frame: each coordinate of the position and
// each Euler angle goes through its own speed-adaptive filter, so that content over a still
// page does not shake and content over a moving one does not trail. Angles are taken on the
// turn nearest the last one, so that a page turning through ±180° does not spin the content
// the long way round.
//
//   PoseSmoother smoother;
//   Pose steady = smoother.smooth(measured, engine.clock().now());
class PoseSmoother {
 public:
  struct Settings {
    // Position in metres, angles in degrees.
    OneEuroFilter::Settings position{.minCutoff = 1.0, .beta = 80, .derivativeCutoff = 3.0};
    OneEuroFilter::Settings angle{.minCutoff = 0.5, .beta = 0.2, .derivativeCutoff = 1.0};
  };

  PoseSmoother() : PoseSmoother(Settings{}) {}
  explicit PoseSmoother(const Settings& settings);

  Pose smooth(const Pose& measured, double seconds);
  // The page went out of sight: its next pose is taken as it is.
  void reset();

 private:
  std::array<OneEuroFilter, 6> filters_;
  bool started_ = false;
  engine::Vector3 lastEuler_;
};

}  // namespace tracking
