/*
 * Passes one report to the image targets it names. The pose goes before the status, so status
 * handlers find the object already moved.
 */
#include "platform/tracking/TargetReport.h"

#include <vector>

#include "platform/engine/Engine.h"
#include "platform/tracking/ImageTarget.h"

namespace tracking {

int deliver(engine::Engine& engine, const TargetReport& report) {
  // Handlers may show or hide objects: collect first, then report.
  std::vector<ImageTarget*> targets;
  engine.forEachObject([&](engine::SceneObject& object) {
    if (object.pendingDestroy()) return;
    auto* target = object.getComponent<ImageTarget>();
    // Several objects may carry the same target name, and each match takes the report.
    if (target && target->isActiveAndEnabled() && target->name() == report.target)
      targets.push_back(target);
  });
  for (ImageTarget* target : targets) {
    if (report.pose) target->setPose(*report.pose);
    if (report.status) target->report(*report.status, report.info);
  }
  return static_cast<int>(targets.size());
}

}  // namespace tracking
