#include "platform/engine/ThreadWorker.h"

namespace engine {

ThreadWorker::~ThreadWorker() {
  stop();
}

void ThreadWorker::start(Step step) {
  if (running_.exchange(true)) return;
  thread_ = std::thread([this, step = std::move(step)] {
    while (running_) {
      const Next next = step();
      if (!next) return;
      std::this_thread::sleep_until(*next);
    }
  });
}

void ThreadWorker::stop() {
  running_ = false;
  if (thread_.joinable()) thread_.join();
}

}  // namespace engine
