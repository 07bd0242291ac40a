#include "platform/tracking/TargetStatusTracker.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>

namespace tracking {

namespace {

double fractionInView(const std::array<cv::Point2f, 4>& corners, cv::Size frame) {
  std::vector<cv::Point2f> quad(corners.begin(), corners.end());
  double area = cv::contourArea(quad);
  if (area <= 0) return 0;
  std::vector<cv::Point2f> picture{{0, 0},
                                   {float(frame.width), 0},
                                   {float(frame.width), float(frame.height)},
                                   {0, float(frame.height)}};
  std::vector<cv::Point2f> common;
  return cv::intersectConvexConvex(quad, picture, common) / area;
}

}  // namespace

TargetStatusTracker::TargetStatusTracker(int targets, Options options)
    : options_(options), states_(std::size_t(std::max(0, targets))) {}

bool TargetStatusTracker::anyFound() const {
  return std::any_of(states_.begin(), states_.end(),
                     [](const State& s) { return s.status != TrackingStatus::NO_POSE; });
}

std::vector<TargetStatusTracker::Change> TargetStatusTracker::update(
    double seconds, const std::vector<TargetSighting>& seen, const FrameQuality& quality,
    cv::Size frame) {
  if (lastSeenAny_ < 0) lastSeenAny_ = seconds;
  std::vector<const TargetSighting*> sightings(states_.size(), nullptr);
  for (const TargetSighting& s : seen)
    if (s.target >= 0 && std::size_t(s.target) < states_.size())
      sightings[std::size_t(s.target)] = &s;

  std::vector<Change> changes;
  for (std::size_t t = 0; t < states_.size(); ++t) {
    State& state = states_[t];
    const TrackingStatus status = state.status;
    const TrackingStatusInfo info = state.info;
    if (sightings[t])
      seenNow(state, *sightings[t], quality, seconds);
    else
      unseen(state, quality, seconds, frame);
    if (state.status != status || state.info != info)
      changes.push_back({int(t), state.status, state.info});
  }
  if (anyFound()) lastSeenAny_ = seconds;
  return changes;
}

void TargetStatusTracker::seenNow(State& state, const TargetSighting& sighting,
                                  const FrameQuality& quality, double seconds) {
  state.lastSeen = seconds;
  state.corners = sighting.corners;
  state.everSeen = true;
  state.guided = false;
  if (state.status == TrackingStatus::NO_POSE) {
    state.framesSeen = 1;
    state.status = TrackingStatus::DETECTED;
    state.info = TrackingStatusInfo::INITIALIZING;
    return;
  }
  ++state.framesSeen;
  if (state.framesSeen <= options_.initializingFrames) {
    state.status = TrackingStatus::TRACKED;
    state.info = TrackingStatusInfo::INITIALIZING;
    return;
  }
  state.status = TrackingStatus::LIMITED;
  if (quality.dark())
    state.info = TrackingStatusInfo::INSUFFICIENT_LIGHT;
  else if (sighting.motion > options_.excessiveMotion)
    state.info = TrackingStatusInfo::EXCESSIVE_MOTION;
  else if (sighting.points < options_.fewPoints)
    state.info = TrackingStatusInfo::INSUFFICIENT_FEATURES;
  else {
    state.status = TrackingStatus::TRACKED;
    state.info = TrackingStatusInfo::NORMAL;
  }
}

void TargetStatusTracker::unseen(State& state, const FrameQuality& quality, double seconds,
                                 cv::Size frame) const {
  switch (state.status) {
    case TrackingStatus::NO_POSE:
      if (state.everSeen && !state.guided && seconds - state.lastSeen >= options_.guidanceSeconds) {
        state.guided = true;
        state.info = TrackingStatusInfo::NO_DETECTION_RECOMMENDING_GUIDANCE;
      }
      return;
    case TrackingStatus::EXTENDED_TRACKED:
      if (seconds - state.lastSeen > options_.holdSeconds) {
        state.status = TrackingStatus::NO_POSE;
        state.info = TrackingStatusInfo::NORMAL;
      }
      return;
    default:
      if (fractionInView(state.corners, frame) >= options_.inViewToHold) {
        state.status = TrackingStatus::EXTENDED_TRACKED;
        state.info = quality.dark()      ? TrackingStatusInfo::INSUFFICIENT_LIGHT
                     : quality.blurred() ? TrackingStatusInfo::EXCESSIVE_MOTION
                                         : TrackingStatusInfo::RELOCALIZING;
      } else {
        state.status = TrackingStatus::NO_POSE;
        state.info = TrackingStatusInfo::NORMAL;
      }
  }
}

}  // namespace tracking
