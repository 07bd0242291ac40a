#pragma once

#include "platform/engine/Worker.h"

namespace engine {

// Runs the job on the calling thread, at most one step each time the frame loop calls
// runDue(): the worker of a build without threads.
//
//   engine::FramePollerToken poll = engine.addFramePoller([&worker] { worker.runDue(); });
class InlineWorker : public Worker {
 public:
  void start(Step step) override;
  void stop() override;

  // Runs the job's step if one is due by now.
  void runDue();

 private:
  bool started_ = false;
  Step step_;
  Clock::time_point due_;
};

}  // namespace engine
