/*
 * Keeps one small state machine per target and advances them all once per frame. In update, each
 * target goes through seenNow or unseen, then guide runs if none is found, and the result is
 * compared with a copy taken beforehand to list the changes. The corners, motion and time stored
 * at a sighting are what later decide how its loss is judged, so the frames must come in time
 * order.
 */
#include "platform/tracking/TargetStatusTracker.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>

namespace tracking {

namespace {

// The share of the cover's area that lies inside the frame. A 200x100 cover with its left half
// outside gives 10000 / 20000 = 0.5, which is under the default inViewToHold of 0.6. A quad
// without area counts as out of view, which also avoids dividing by zero.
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
  // A negative value marks that no frame has come yet, so times are expected to start at zero or
  // later.
  if (lastSeenAny_ < 0) lastSeenAny_ = seconds;
  std::vector<const TargetSighting*> sightings(states_.size(), nullptr);
  // Indices outside the table are dropped, and of two sightings of one target the later wins. The
  // pointers lead into the caller's vector and serve only during this call.
  for (const TargetSighting& s : seen)
    if (s.target >= 0 && std::size_t(s.target) < states_.size())
      sightings[std::size_t(s.target)] = &s;

  const std::vector<State> before = states_;
  for (std::size_t t = 0; t < states_.size(); ++t) {
    if (sightings[t])
      seenNow(states_[t], *sightings[t], quality, seconds);
    else
      unseen(states_[t], quality, seconds, frame);
  }
  // Asked only after every state has moved on, since one target still found holds back guidance
  // for the others.
  if (anyFound())
    lastSeenAny_ = seconds;
  else
    guide(seconds);
  std::vector<Change> changes;
  for (std::size_t t = 0; t < states_.size(); ++t) {
    const State& state = states_[t];
    // Compared after guidance as well, so a target yields at most one change per frame, holding
    // its final values.
    if (state.status != before[t].status || state.info != before[t].info)
      changes.push_back({int(t), state.status, state.info});
  }
  return changes;
}

// Guidance helps only when the camera finds nothing at all: while another page is followed the
// person is not searching.
void TargetStatusTracker::guide(double seconds) {
  for (State& state : states_) {
    // A target never seen gets no guidance, and the guided flag keeps the advice from repeating
    // until the next sighting clears it.
    if (state.status != TrackingStatus::NO_POSE || !state.everSeen || state.guided) continue;
    // Counted from the last sighting, not from the moment the hold ended: last seen at 10 s, the
    // default advice comes at 13 s.
    if (seconds - state.lastSeen < options_.guidanceSeconds) continue;
    state.guided = true;
    state.info = TrackingStatusInfo::NO_DETECTION_RECOMMENDING_GUIDANCE;
  }
}

void TargetStatusTracker::seenNow(State& state, const TargetSighting& sighting,
                                  const FrameQuality& quality, double seconds) {
  state.lastSeen = seconds;
  state.corners = sighting.corners;
  state.motion = sighting.motion;
  state.everSeen = true;
  state.guided = false;
  // Only a target coming from NO_POSE starts over. One found again while EXTENDED_TRACKED keeps
  // its frame count and need not initialise anew.
  if (state.status == TrackingStatus::NO_POSE) {
    state.framesSeen = 1;
    state.status = TrackingStatus::DETECTED;
    state.info = TrackingStatusInfo::INITIALIZING;
    return;
  }
  ++state.framesSeen;
  // With the default of 3, frame 1 is DETECTED, frames 2 and 3 are TRACKED with INITIALIZING, and
  // frame 4 is the first whose limits are judged.
  if (state.framesSeen <= options_.initializingFrames) {
    state.status = TrackingStatus::TRACKED;
    state.info = TrackingStatusInfo::INITIALIZING;
    return;
  }
  // Must run before the status is assigned, because limitOf reads the previous frame's status and
  // reason.
  state.info = limitOf(state, sighting, quality);
  state.status =
      state.info == TrackingStatusInfo::NORMAL ? TrackingStatus::TRACKED : TrackingStatus::LIMITED;
}

// A limit already reported holds until the value is clearly past it again.
TrackingStatusInfo TargetStatusTracker::limitOf(const State& state, const TargetSighting& sighting,
                                                const FrameQuality& quality) const {
  const bool limited = state.status == TrackingStatus::LIMITED;
  // The status is tested too, because a held pose can carry the same reasons without being
  // LIMITED.
  auto holding = [&](TrackingStatusInfo reason) { return limited && state.info == reason; };
  const double darkLimit = holding(TrackingStatusInfo::INSUFFICIENT_LIGHT)
                               ? FrameQuality::kDark * 1.15
                               : FrameQuality::kDark;
  // The order of the tests is the priority: light before motion, motion before points.
  if (quality.brightness < darkLimit) return TrackingStatusInfo::INSUFFICIENT_LIGHT;
  // By default the limit starts above 30 pixels and, once reported, ends at 18 or less.
  const float motionLimit = holding(TrackingStatusInfo::EXCESSIVE_MOTION)
                                ? options_.excessiveMotion * 0.6f
                                : options_.excessiveMotion;
  if (sighting.motion > motionLimit) return TrackingStatusInfo::EXCESSIVE_MOTION;
  // By default it starts below 16 points and ends at 20 (16 + 16 / 4). The division is whole, so a
  // setting under 4 leaves no margin.
  const int pointsLimit = holding(TrackingStatusInfo::INSUFFICIENT_FEATURES)
                              ? options_.fewPoints + options_.fewPoints / 4
                              : options_.fewPoints;
  if (sighting.points < pointsLimit) return TrackingStatusInfo::INSUFFICIENT_FEATURES;
  return TrackingStatusInfo::NORMAL;
}

void TargetStatusTracker::unseen(State& state, const FrameQuality& quality, double seconds,
                                 cv::Size frame) const {
  switch (state.status) {
    case TrackingStatus::NO_POSE:
      return;
    case TrackingStatus::EXTENDED_TRACKED:
      // The hold lasts from the last sighting, and the pose is dropped on the first unseen frame
      // more than holdSeconds later.
      if (seconds - state.lastSeen > options_.holdSeconds) {
        state.status = TrackingStatus::NO_POSE;
        state.info = TrackingStatusInfo::NORMAL;
      }
      return;
    default:
      // Reached on the first frame without a sighting, with the corners of the last one. Later
      // unseen frames take the cases above, so this choice is made once per loss.
      if (fractionInView(state.corners, frame) >= options_.inViewToHold) {
        state.status = TrackingStatus::EXTENDED_TRACKED;
        // Darkness is named before motion. The motion is that of the last sighting: 15 pixels
        // counts as a shake here by default, though LIMITED needs more than 30.
        state.info = quality.dark()                       ? TrackingStatusInfo::INSUFFICIENT_LIGHT
                     : state.motion >= options_.shakenOut ? TrackingStatusInfo::EXCESSIVE_MOTION
                                                          : TrackingStatusInfo::RELOCALIZING;
      } else {
        state.status = TrackingStatus::NO_POSE;
        state.info = TrackingStatusInfo::NORMAL;
      }
  }
}

}  // namespace tracking
