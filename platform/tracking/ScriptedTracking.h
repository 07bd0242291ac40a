#pragma once

#include <string_view>

#include "platform/engine/Engine.h"
#include "platform/engine/Result.h"

namespace tracking {

// The tracking backend of the desktop: no camera, the reports come from a script. A report
// reaches every enabled image target on a shown object whose name is the given one.
//
//   ScriptedTracking(engine).report("Capalivro", "TRACKED", "NORMAL");
class ScriptedTracking {
 public:
  explicit ScriptedTracking(engine::Engine& engine) : engine_(engine) {}

  // status and info are the tracking engine's value names; info may be empty. Fails, telling
  // nobody, on an unknown name or when no such target is being looked for.
  engine::Result<void> report(std::string_view target, std::string_view status,
                              std::string_view info);

 private:
  engine::Engine& engine_;
};

}  // namespace tracking
