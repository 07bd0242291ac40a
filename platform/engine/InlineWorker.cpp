/*
 * The first step is due at once, and its result sets the next due time; a finished job still
 * blocks start() until stop().
 */
#include "platform/engine/InlineWorker.h"

namespace engine {

void InlineWorker::start(Step step) {
  if (started_) return;
  started_ = true;
  step_ = std::move(step);
  due_ = Clock::now();
}

void InlineWorker::stop() {
  started_ = false;
  step_ = nullptr;
}

void InlineWorker::runDue() {
  if (!step_ || Clock::now() < due_) return;
  const Next next = step_();
  if (next)
    due_ = *next;
  else
    step_ = nullptr;
}

}  // namespace engine
