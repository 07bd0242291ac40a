#pragma once

#include <optional>
#include <string>

#include "platform/engine/Math.h"
#include "platform/tracking/TrackingStatus.h"

namespace engine {
class Engine;
}

namespace tracking {

// Where a printed image is seen from the camera: its centre in metres in the camera's space
// (x right, y up, z away from the lens) and its rotation as Euler angles in degrees, in the
// same convention as a scene object's localEuler.
struct Pose {
  engine::Vector3 position;
  engine::Vector3 euler;
  bool operator==(const Pose&) const = default;
};

// What a tracking source says about one image target. A report with a status notifies the
// target's handlers even when the status is the one it had; a report without one only moves
// the pose and tells nobody (a source sends those every frame while it tracks).
struct TargetReport {
  std::string target;
  std::optional<TrackingStatus> status;
  std::optional<TrackingStatusInfo> info;
  std::optional<Pose> pose;
};

// Hands the report, on the main thread, to every enabled image target of that name on a shown
// object; returns how many took it.
int deliver(engine::Engine& engine, const TargetReport& report);

}  // namespace tracking
