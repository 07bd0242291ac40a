#pragma once

#include <optional>
#include <string_view>

#include "platform/engine/Result.h"
#include "platform/tracking/TrackingSource.h"

namespace tracking {

// The tracking source of the console: no camera, the reports come from a script.
//
//   ScriptedTracking tracking(engine);   // connected to the engine's image targets
//   tracking.report("Capalivro", "TRACKED", "NORMAL");
class ScriptedTracking : public TrackingSource {
 public:
  ScriptedTracking() = default;
  explicit ScriptedTracking(engine::Engine& engine);

  void connect(ReportSink sink) override { sink_ = std::move(sink); }

  // status and info are the tracking engine's value names; info may be empty; a pose places
  // the page. Fails, telling nobody, on an unknown name; fails too when no such target is
  // being looked for.
  engine::Result<void> report(std::string_view target, std::string_view status,
                              std::string_view info, std::optional<Pose> pose = std::nullopt);

 private:
  ReportSink sink_;
};

}  // namespace tracking
