/*
 * Turns the names a script gives into a TargetReport and passes it to the connected sink, whose
 * count of takers decides between success and failure.
 */
#include "platform/tracking/ScriptedTracking.h"

#include <string>

namespace tracking {

ScriptedTracking::ScriptedTracking(engine::Engine& engine) {
  // The engine is captured by reference and must outlive this source.
  connect([&engine](const TargetReport& report) { return deliver(engine, report); });
}

engine::Result<void> ScriptedTracking::report(std::string_view target, std::string_view status,
                                              std::string_view info, std::optional<Pose> pose) {
  TargetReport report{std::string(target), parseTrackingStatus(status), std::nullopt, pose};
  if (!report.status) {
    return engine::Error{"track: unknown status " + std::string(status) +
                         " (NO_POSE, LIMITED, DETECTED, TRACKED or EXTENDED_TRACKED)"};
  }
  if (!info.empty()) {
    report.info = parseTrackingStatusInfo(info);
    if (!report.info)
      return engine::Error{"track: unknown status information " + std::string(info)};
  }
  // An unconnected source fails here like one whose target is absent, instead of calling an empty
  // sink.
  if (!sink_ || sink_(report) == 0)
    return engine::Error{"track: no image target " + std::string(target) + " in the scene"};
  return {};
}

}  // namespace tracking
