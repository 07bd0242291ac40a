#pragma once

#include <optional>
#include <string_view>

namespace tracking {

// How well the tracking engine sees an image target, under the tracking engine's own names.
enum class TrackingStatus { NO_POSE, LIMITED, DETECTED, TRACKED, EXTENDED_TRACKED };

// Why the status is what it is.
enum class TrackingStatusInfo {
  NORMAL,
  UNKNOWN,
  INITIALIZING,
  RELOCALIZING,
  EXCESSIVE_MOTION,
  INSUFFICIENT_FEATURES,
  INSUFFICIENT_LIGHT,
  NO_DETECTION_RECOMMENDING_GUIDANCE,
  WRONG_SCALE,
};

std::string_view toString(TrackingStatus status);
std::string_view toString(TrackingStatusInfo info);
// The value of an exact, case-sensitive name; nothing for any other text.
std::optional<TrackingStatus> parseTrackingStatus(std::string_view name);
std::optional<TrackingStatusInfo> parseTrackingStatusInfo(std::string_view name);

}  // namespace tracking
