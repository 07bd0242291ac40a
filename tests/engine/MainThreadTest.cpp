#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/engine/Engine.h"

namespace {

constexpr double kFrame = 1.0 / 60;

// Notes the frame in which its start and update steps run, to place posted work in the frame.
class Stepper : public engine::ComponentOf<Stepper> {
 public:
  static constexpr std::string_view kTypeName = "Stepper";
  std::vector<std::string>* steps = nullptr;
  void start() override { steps->push_back("start"); }
  void update() override { steps->push_back("update"); }
};

TEST(Posting, WorkFromOtherThreadsRunsInOrderAtTheStartOfTheNextFrame) {
  engine::Engine e;
  std::vector<std::string> steps;
  e.createObject("s").addComponent<Stepper>().steps = &steps;
  engine::Poster poster = e.poster();
  std::vector<int> order;
  std::thread worker([&] {
    for (int i = 0; i < 100; ++i)
      poster.post([&order, &steps, i] {
        order.push_back(i);
        if (i == 0) steps.push_back("posted");
      });
  });
  worker.join();
  EXPECT_TRUE(order.empty()) << "nothing runs outside a frame";
  e.frame(kFrame);
  ASSERT_EQ(order.size(), 100u);
  for (int i = 0; i < 100; ++i)
    EXPECT_EQ(order[i], i);
  EXPECT_EQ(steps, (std::vector<std::string>{"posted", "start", "update"}));
}

TEST(Posting, ManyThreadsAtOnceLoseNothing) {
  engine::Engine e;
  engine::Poster poster = e.poster();
  int ran = 0;
  std::atomic<bool> go = false;
  std::vector<std::thread> workers;
  for (int t = 0; t < 4; ++t) {
    workers.emplace_back([&] {
      while (!go) {
      }
      for (int i = 0; i < 500; ++i)
        poster.post([&ran] { ++ran; });
    });
  }
  go = true;
  // Frames run while the workers post: what arrives late runs in a later frame.
  for (int i = 0; i < 5; ++i)
    e.frame(kFrame);
  for (auto& worker : workers)
    worker.join();
  e.frame(kFrame);
  EXPECT_EQ(ran, 2000);
}

TEST(Posting, WorkPostedWhileRunningWaitsForTheNextFrame) {
  engine::Engine e;
  engine::Poster poster = e.poster();
  std::vector<std::uint64_t> frames;
  poster.post([&] {
    frames.push_back(e.clock().frameCount());
    poster.post([&] { frames.push_back(e.clock().frameCount()); });
  });
  e.frame(kFrame);
  e.frame(kFrame);
  ASSERT_EQ(frames.size(), 2u);
  EXPECT_EQ(frames[1], frames[0] + 1);
}

TEST(Posting, AGonePosterTakesItsWorkWithIt) {
  engine::Engine e;
  bool late = false;
  bool kept = false;
  auto owner = std::make_unique<engine::Poster>(e.poster());
  engine::Poster other = e.poster();
  owner->post([&] { late = true; });
  other.post([&] { kept = true; });
  owner.reset();
  e.frame(kFrame);
  EXPECT_FALSE(late);
  EXPECT_TRUE(kept);
}

TEST(Posting, WorkThatDestroysAnOwnerDropsTheOwnersWorkOfTheSameFrame) {
  engine::Engine e;
  auto owner = std::make_unique<engine::Poster>(e.poster());
  engine::Poster killer = e.poster();
  bool late = false;
  killer.post([&] { owner.reset(); });
  owner->post([&] { late = true; });
  e.frame(kFrame);
  EXPECT_FALSE(late);
}

TEST(Posting, APosterMayOutliveItsEngine) {
  bool ran = false;
  engine::Poster poster;
  {
    engine::Engine e;
    poster = e.poster();
    poster.post([&] { ran = true; });
  }
  poster.post([&] { ran = true; });
  EXPECT_FALSE(ran) << "work left when the engine goes is dropped";
}

TEST(FramePollers, RunEveryFrameUntilTheirTokenGoes) {
  engine::Engine e;
  int a = 0;
  int b = 0;
  auto tokenA = e.addFramePoller([&] { ++a; });
  {
    auto tokenB = e.addFramePoller([&] { ++b; });
    e.runFrames(3, kFrame);
  }
  e.runFrames(2, kFrame);
  EXPECT_EQ(a, 5);
  EXPECT_EQ(b, 3);
  tokenA.reset();
  e.frame(kFrame);
  EXPECT_EQ(a, 5);
}

TEST(FramePollers, APollerMayRemoveItselfOrAnotherWhileTheyRun) {
  engine::Engine e;
  std::vector<std::string> calls;
  engine::FramePollerToken first;
  engine::FramePollerToken second;
  first = e.addFramePoller([&] {
    calls.push_back("first");
    first.reset();
    second.reset();
  });
  second = e.addFramePoller([&] { calls.push_back("second"); });
  auto third = e.addFramePoller([&] { calls.push_back("third"); });
  e.runFrames(2, kFrame);
  EXPECT_EQ(calls, (std::vector<std::string>{"first", "third", "third"}));
}

TEST(FramePollers, ATokenMayOutliveItsEngine) {
  engine::FramePollerToken token;
  {
    engine::Engine gone;
    token = gone.addFramePoller([] {});
  }
  engine::Engine e;
  int calls = 0;
  auto kept = e.addFramePoller([&] { ++calls; });
  token.reset();
  e.frame(kFrame);
  EXPECT_EQ(calls, 1) << "a token of a gone engine touches no other";
}

}  // namespace
