#include "platform/tracking/ScriptedTracking.h"

#include <string>
#include <vector>

#include "platform/tracking/ImageTarget.h"

namespace tracking {

namespace {

std::vector<ImageTarget*> targetsNamed(engine::Engine& engine, std::string_view name) {
  std::vector<ImageTarget*> found;
  engine.forEachObject([&](engine::SceneObject& object) {
    if (object.pendingDestroy()) return;
    auto* target = object.getComponent<ImageTarget>();
    if (target && target->isActiveAndEnabled() && target->name() == name) found.push_back(target);
  });
  return found;
}

}  // namespace

engine::Result<void> ScriptedTracking::report(std::string_view target, std::string_view status,
                                              std::string_view info) {
  auto parsed = parseTrackingStatus(status);
  if (!parsed) {
    return engine::Error{"track: unknown status " + std::string(status) +
                         " (NO_POSE, LIMITED, DETECTED, TRACKED or EXTENDED_TRACKED)"};
  }
  std::optional<TrackingStatusInfo> parsedInfo;
  if (!info.empty()) {
    parsedInfo = parseTrackingStatusInfo(info);
    if (!parsedInfo) return engine::Error{"track: unknown status information " + std::string(info)};
  }
  auto targets = targetsNamed(engine_, target);
  if (targets.empty())
    return engine::Error{"track: no image target " + std::string(target) + " in the scene"};
  for (ImageTarget* each : targets)
    each->report(*parsed, parsedInfo);
  return {};
}

}  // namespace tracking
