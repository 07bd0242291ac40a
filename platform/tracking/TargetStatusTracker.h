#pragma once

#include <opencv2/core.hpp>

#include <vector>

#include "platform/tracking/FrameQuality.h"
#include "platform/tracking/ImageRecognizer.h"
#include "platform/tracking/TrackingStatus.h"

namespace tracking {

// Turns what the recogniser sees, frame after frame, into each target's status and status
// information, and says when they change:
// - the first frame a target is seen it is DETECTED, INITIALIZING; the next few frames TRACKED,
//   INITIALIZING; then TRACKED, NORMAL;
// - seen with too few points, too much motion or too little light, it is LIMITED with that
//   reason (INSUFFICIENT_FEATURES, EXCESSIVE_MOTION, INSUFFICIENT_LIGHT); each reason ends only
//   well past the value that started it, so that a value hovering at the limit does not make
//   the status flicker;
// - no longer seen while it was well inside the picture, its pose is held as EXTENDED_TRACKED
//   for a short while: EXCESSIVE_MOTION when it was moving fast (a shake), RELOCALIZING when
//   it was not (a hand over it); gone from the picture, or held too long, it is NO_POSE, NORMAL;
// - left unseen for a few seconds after being lost, while no other target is found either:
//   NO_POSE, NO_DETECTION_RECOMMENDING_GUIDANCE, once.
class TargetStatusTracker {
 public:
  struct Options {
    int initializingFrames = 3;
    double holdSeconds = 0.5;
    double guidanceSeconds = 3;
    int fewPoints = 16;
    float excessiveMotion = 30;  // pixels per frame
    // Lost while moving at least this fast, a page was shaken out of sight rather than covered.
    float shakenOut = 12;
    double inViewToHold = 0.6;  // fraction of the cover inside the picture
  };
  struct Change {
    int target = -1;
    TrackingStatus status = TrackingStatus::NO_POSE;
    TrackingStatusInfo info = TrackingStatusInfo::NORMAL;
  };

  explicit TargetStatusTracker(int targets) : TargetStatusTracker(targets, Options{}) {}
  TargetStatusTracker(int targets, Options options);

  // One frame at time seconds with what was seen in it; returns the targets whose status or
  // status information changed, in target order.
  std::vector<Change> update(double seconds, const std::vector<TargetSighting>& seen,
                             const FrameQuality& quality, cv::Size frame);

  TrackingStatus status(int target) const { return states_.at(std::size_t(target)).status; }
  TrackingStatusInfo info(int target) const { return states_.at(std::size_t(target)).info; }
  // Whether any target counts as seen now (any status but NO_POSE).
  bool anyFound() const;
  // When a target was last seen; the start of the run when none was.
  double lastSeen() const { return lastSeenAny_; }

 private:
  struct State {
    TrackingStatus status = TrackingStatus::NO_POSE;
    TrackingStatusInfo info = TrackingStatusInfo::NORMAL;
    int framesSeen = 0;
    double lastSeen = 0;
    std::array<cv::Point2f, 4> corners{};
    float motion = 0;
    bool everSeen = false;
    bool guided = false;
  };

  void seenNow(State& state, const TargetSighting& sighting, const FrameQuality& quality,
               double seconds);
  void unseen(State& state, const FrameQuality& quality, double seconds, cv::Size frame) const;
  TrackingStatusInfo limitOf(const State& state, const TargetSighting& sighting,
                             const FrameQuality& quality) const;
  void guide(double seconds);

  Options options_;
  std::vector<State> states_;
  double lastSeenAny_ = -1;
};

}  // namespace tracking
