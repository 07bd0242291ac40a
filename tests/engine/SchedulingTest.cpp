#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/Engine.h"

namespace {

constexpr double kFrame = 1.0 / 60;

class Timed : public engine::ComponentOf<Timed> {
 public:
  static constexpr std::string_view kTypeName = "Timed";
  Timed() {
    registerTimedMethod("tique", [this] {
      times.push_back(engine().clock().now());
      if (stopAfter > 0 && static_cast<int>(times.size()) == stopAfter) cancelInvoke("tique");
    });
  }
  std::vector<double> times;
  int stopAfter = 0;
};

class Waiter : public engine::ComponentOf<Waiter> {
 public:
  static constexpr std::string_view kTypeName = "Waiter";
  engine::Routine espera(std::vector<std::string>* steps, const bool* ready) {
    steps->push_back("begin");
    co_await engine::NextFrame{};
    steps->push_back("frame " + std::to_string(engine().clock().frameCount()));
    co_await engine::Seconds{0.5};
    steps->push_back("seconds " + std::to_string(engine().clock().frameCount()));
    co_await engine::Until{[ready] { return *ready; }};
    steps->push_back("ready");
  }
};

TEST(TimedCalls, FirstCallAfterTheDelayThenEveryInterval) {
  engine::Engine e;
  auto& timed = e.createObject("t").addComponent<Timed>();
  timed.invoke("tique", 1.0, 0.1);
  e.runFrames(59, kFrame);
  EXPECT_TRUE(timed.times.empty());
  e.runFrames(19, kFrame);
  ASSERT_EQ(timed.times.size(), 4u);
  EXPECT_NEAR(timed.times[0], 1.0, 1e-6);
  EXPECT_NEAR(timed.times[1], 1.1, kFrame);
  EXPECT_NEAR(timed.times[3], 1.3, kFrame);
}

TEST(TimedCalls, CancelByNameStopsEveryPendingCallOfThatName) {
  engine::Engine e;
  auto& timed = e.createObject("t").addComponent<Timed>();
  timed.invoke("tique", 1.0, 3.0);
  timed.invoke("tique", 2.0, 3.0);
  EXPECT_TRUE(timed.isInvoking("tique"));
  timed.stopAfter = 1;
  e.runFor(10, kFrame);
  EXPECT_EQ(timed.times.size(), 1u) << "the first run cancels the other pending call too";
  EXPECT_FALSE(timed.isInvoking("tique"));
}

TEST(TimedCalls, OnceWithoutIntervalAndDroppedWithTheirOwner) {
  engine::Engine e;
  auto& object = e.createObject("t");
  auto& timed = object.addComponent<Timed>();
  timed.invoke("tique", 0.5);
  e.runFor(2, kFrame);
  EXPECT_EQ(timed.times.size(), 1u);
  timed.invoke("tique", 0.5, 0.5);
  e.destroy(object);
  e.runFor(2, kFrame);  // would crash under the sanitizers if the call outlived its owner
  EXPECT_EQ(e.find("t"), nullptr);
}

TEST(TimedCalls, AnUnregisteredNameIsLogged) {
  engine::Engine e;
  engine::MemoryLog log(e.log());
  auto& timed = e.createObject("t").addComponent<Timed>();
  timed.invoke("nada", 0);
  e.frame(kFrame);
  EXPECT_TRUE(log.contains(engine::LogLevel::Error, "Timed: no timed method named nada"));
}

TEST(Routines, RunUntilTheirFirstWaitAtOnceThenAcrossFrames) {
  engine::Engine e;
  auto& waiter = e.createObject("w").addComponent<Waiter>();
  std::vector<std::string> steps;
  bool ready = false;
  waiter.startRoutine(waiter.espera(&steps, &ready));
  EXPECT_EQ(steps, (std::vector<std::string>{"begin"}));
  e.frame(kFrame);
  EXPECT_EQ(steps.back(), "frame 1");
  e.runFrames(29, kFrame);
  EXPECT_EQ(steps.size(), 2u);
  e.frame(kFrame);
  EXPECT_EQ(steps.back(), "seconds 31");
  e.runFrames(5, kFrame);
  EXPECT_EQ(steps.size(), 3u);
  ready = true;
  e.frame(kFrame);
  EXPECT_EQ(steps.back(), "ready");
  EXPECT_EQ(e.pendingRoutineCount(), 0u);
}

TEST(Routines, AreDroppedWhenTheirOwnerIsDestroyed) {
  engine::Engine e;
  auto& object = e.createObject("w");
  auto& waiter = object.addComponent<Waiter>();
  std::vector<std::string> steps;
  bool ready = false;
  waiter.startRoutine(waiter.espera(&steps, &ready));
  e.frame(kFrame);
  e.destroy(object);
  e.frame(kFrame);
  ready = true;
  e.runFor(2, kFrame);
  EXPECT_EQ(steps, (std::vector<std::string>{"begin", "frame 1"}));
  EXPECT_EQ(e.pendingRoutineCount(), 0u);
}

TEST(Routines, AreDroppedWithTheirScene) {
  std::vector<std::string> steps;
  bool ready = false;
  engine::Engine e;
  e.registerScene("a", [&](engine::Engine& en) {
    auto& waiter = en.createObject("w").addComponent<Waiter>();
    waiter.startRoutine(waiter.espera(&steps, &ready));
  });
  e.registerScene("b", [](engine::Engine& en) { en.createObject("x"); });
  ASSERT_TRUE(e.loadSceneNow("a").ok());
  e.loadScene("b");
  e.frame(kFrame);
  ready = true;
  e.runFor(2, kFrame);
  EXPECT_EQ(steps.size(), 2u) << "the routine ran on after its scene was gone";
}

}  // namespace
