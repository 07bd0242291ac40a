/*
 * Runs the same step-by-step jobs on ThreadWorker and InlineWorker and expects the same behaviour
 * from both. A step returns the time its next step is due, or nullopt to end the job. The thread
 * advances by itself, while the inline worker moves only when runDue() is called, so waiting for a
 * result also has to drive it.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "platform/engine/InlineWorker.h"
#include "platform/engine/ThreadWorker.h"

namespace {

using engine::Worker;
using namespace std::chrono_literals;

// A job of several paced steps: the Collatz path from a start, a step for each number, each due
// a little after the one before.
class CollatzJob {
 public:
  explicit CollatzJob(long start) : next_(start) {}

  // The step keeps a pointer to this job, so the worker must be stopped before the job is
  // destroyed.
  Worker::Step step() {
    return [this]() -> Worker::Next {
      path_.push_back(next_);
      if (next_ == 1) {
        // Set after the last push: path_ is a plain vector, and a thread that sees done_ true also
        // sees the finished path.
        done_ = true;
        return std::nullopt;
      }
      next_ = next_ % 2 == 0 ? next_ / 2 : 3 * next_ + 1;
      return Worker::Clock::now() + 100us;
    };
  }
  bool done() const { return done_; }
  const std::vector<long>& path() const { return path_; }

 private:
  long next_;
  std::vector<long> path_;
  std::atomic<bool> done_ = false;
};

// Each worker with what the test does while it waits: a frame of the loop for the inline one.
class EachWorker : public ::testing::TestWithParam<bool> {
 protected:
  EachWorker() {
    if (GetParam()) {
      worker_ = std::make_unique<engine::ThreadWorker>();
    } else {
      auto inFrames = std::make_unique<engine::InlineWorker>();
      // A second, non-owning pointer to what worker_ owns; it stays null for the thread, and
      // frame() chooses by it.
      inline_ = inFrames.get();
      worker_ = std::move(inFrames);
    }
  }

  void frame() {
    if (inline_)
      inline_->runDue();
    else
      std::this_thread::sleep_for(1ms);
  }
  // The condition is tested before each frame, so one that already holds costs nothing. The 30
  // seconds only keep a stuck job from hanging the run.
  bool waitFor(const std::function<bool()>& condition) {
    const auto end = std::chrono::steady_clock::now() + 30s;
    while (!condition()) {
      if (std::chrono::steady_clock::now() > end) return false;
      frame();
    }
    return true;
  }
  std::vector<long> collatz(long start) {
    CollatzJob job(start);
    worker_->start(job.step());
    EXPECT_TRUE(waitFor([&] { return job.done(); }));
    // Stopped before job goes out of scope, since the step points into it.
    worker_->stop();
    return job.path();
  }

  std::unique_ptr<Worker> worker_;
  engine::InlineWorker* inline_ = nullptr;
};

INSTANTIATE_TEST_SUITE_P(ThreadAndInline, EachWorker, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Thread" : "Inline"; });

TEST_P(EachWorker, RunsTheJobsStepsInOrderToItsEnd) {
  EXPECT_EQ(collatz(6), (std::vector<long>{6, 3, 10, 5, 16, 8, 4, 2, 1}));
  EXPECT_EQ(collatz(1), std::vector<long>{1});
}

TEST_P(EachWorker, AStartedJobIgnoresAnotherStartUntilStopped) {
  std::atomic<int> first = 0;
  std::atomic<int> second = 0;
  auto once = [](std::atomic<int>& count) {
    return [&count]() -> Worker::Next {
      ++count;
      return std::nullopt;
    };
  };
  worker_->start(once(first));
  worker_->start(once(second));
  EXPECT_TRUE(waitFor([&] { return first == 1; }));
  // Stopping first means that no late step can still change second when it is checked.
  worker_->stop();
  EXPECT_EQ(second, 0);
  worker_->start(once(second));
  EXPECT_TRUE(waitFor([&] { return second == 1; }));
  worker_->stop();
  EXPECT_EQ(first, 1);
}

// Once stop() returns, the job's steps are over.
TEST_P(EachWorker, NoStepRunsAfterStop) {
  std::atomic<int> steps = 0;
  worker_->start([&]() -> Worker::Next {
    ++steps;
    // Due at once and never nullopt, so this job ends only through stop().
    return Worker::Clock::now();
  });
  EXPECT_TRUE(waitFor([&] { return steps >= 3; }));
  worker_->stop();
  const int seen = steps;
  for (int i = 0; i < 5; ++i)
    frame();
  EXPECT_EQ(steps, seen);
}

TEST(Worker, TheSameJobGivesTheSameResultsOnAThreadAndInline) {
  for (long start : {7L, 27L, 97L}) {
    CollatzJob threaded(start);
    engine::ThreadWorker thread;
    thread.start(threaded.step());
    CollatzJob stepped(start);
    engine::InlineWorker inFrames;
    inFrames.start(stepped.step());
    const auto end = std::chrono::steady_clock::now() + 30s;
    // Each pass drives the inline job while the thread advances alone. With 100us between steps,
    // the 112 numbers from 27 need at least 11 ms, so many passes find nothing due.
    while (!(threaded.done() && stepped.done()) && std::chrono::steady_clock::now() < end)
      inFrames.runDue();
    thread.stop();
    ASSERT_TRUE(threaded.done() && stepped.done()) << start;
    EXPECT_EQ(threaded.path(), stepped.path()) << start;
  }
}

// Inline, a step runs only in a frame, at most one a frame, and not before it is due.
TEST(Worker, InlineRunsAStepAFrameOnceItIsDue) {
  engine::InlineWorker worker;
  int steps = 0;
  worker.runDue();
  worker.start([&]() -> Worker::Next {
    ++steps;
    // The first step is due again at once, the second only in an hour, so the last two calls to
    // runDue() must leave the count at 2.
    return steps == 2 ? Worker::Clock::now() + 1h : Worker::Clock::now();
  });
  EXPECT_EQ(steps, 0);
  worker.runDue();
  EXPECT_EQ(steps, 1);
  worker.runDue();
  EXPECT_EQ(steps, 2);
  worker.runDue();
  worker.runDue();
  EXPECT_EQ(steps, 2);
}

}  // namespace
