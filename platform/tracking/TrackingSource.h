#pragma once

#include <functional>

#include "platform/tracking/TargetReport.h"

namespace tracking {

// A backend that finds the printed images and says how well it sees them: a recogniser fed by
// a camera source, or the console's script. The composition root connects it to the scene's
// image targets once, before the first frame:
//
//   source.connect([&engine](const TargetReport& r) { return tracking::deliver(engine, r); });
//
// A source working on another thread hands its reports to the main thread through an
// engine::Poster and calls the sink there, in the order it made them:
//
//   poster_.post([this, report] { sink_(report); });
class TrackingSource {
 public:
  // Called on the main thread only; returns how many image targets took the report.
  using ReportSink = std::function<int(const TargetReport&)>;

  virtual ~TrackingSource() = default;
  virtual void connect(ReportSink sink) = 0;
};

}  // namespace tracking
