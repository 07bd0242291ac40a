#pragma once

#include <atomic>
#include <thread>

#include "platform/engine/Worker.h"

namespace engine {

// Runs the job on a thread of its own, sleeping until each step is due.
class ThreadWorker : public Worker {
 public:
  ThreadWorker() = default;
  ~ThreadWorker() override;
  ThreadWorker(const ThreadWorker&) = delete;
  ThreadWorker& operator=(const ThreadWorker&) = delete;

  void start(Step step) override;
  void stop() override;

 private:
  std::atomic<bool> running_ = false;
  std::thread thread_;
};

}  // namespace engine
