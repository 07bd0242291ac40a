#pragma once

#include <chrono>
#include <functional>
#include <optional>

namespace engine {

// Where a backend's long-running work goes on beside the frame loop: a job is a step run over
// and over, each saying when the next is due, until the job is done or the worker stops. A
// step never waits itself, so the same job runs on a thread of its own (ThreadWorker) or, in a
// build without threads, inline in the frame loop (InlineWorker).
//
//   worker.start([this]() -> Worker::Next {
//     if (!readPicture()) return std::nullopt;              // done
//     return Worker::Clock::now() + std::chrono::milliseconds(33);
//   });
class Worker {
 public:
  using Clock = std::chrono::steady_clock;
  // When the next step is due; nothing when the job is done.
  using Next = std::optional<Clock::time_point>;
  using Step = std::function<Next()>;

  virtual ~Worker() = default;
  // Starts the job; ignored while another one is started and not stopped, even if it is done.
  virtual void start(Step step) = 0;
  // Ends the job: once it returns, no step of it runs any more.
  virtual void stop() = 0;
};

}  // namespace engine
