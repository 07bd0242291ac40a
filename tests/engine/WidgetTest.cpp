/*
 * Exercises widgets, input, random numbers, log lines and the scene dump directly through their
 * own calls, without running the engine's loop. Widget tests create an object in a fresh Engine,
 * add the component and record what its handlers receive, so both the final value and the number
 * of notifications are checked.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <vector>

#include "platform/engine/Button.h"
#include "platform/engine/Dropdown.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Input.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/engine/SceneDump.h"
#include "platform/engine/Slider.h"

namespace {

TEST(Slider, NotifiesOnlyWhenTheValueActuallyChanges) {
  engine::Engine e;
  auto& slider = e.createObject("s").addComponent<engine::Slider>();
  // The range is set before the handler is added, because a range can itself move the value and
  // notify.
  slider.setRange(30, 200);
  std::vector<float> seen;
  slider.addValueChangedHandler([&](float v) { seen.push_back(v); });
  slider.setValue(70);
  slider.setValue(70);
  // 500 is clamped to 200 and reported; 250 clamps to the same 200 and is silent. With whole
  // numbers on, 79.9 rounds to 80 and is reported, and 80.2 rounds to 80 again.
  slider.setValue(500);
  slider.setValue(250);
  slider.setWholeNumbers(true);
  slider.setValue(79.9f);
  slider.setValue(80.2f);
  EXPECT_EQ(seen, (std::vector<float>{70, 200, 80}));
}

TEST(Slider, ANewRangeMovesTheValueInsideIt) {
  engine::Engine e;
  auto& slider = e.createObject("s").addComponent<engine::Slider>();
  std::vector<float> seen;
  slider.addValueChangedHandler([&](float v) { seen.push_back(v); });
  slider.setRange(40, 250);
  EXPECT_EQ(slider.value(), 40);
  EXPECT_EQ(seen, (std::vector<float>{40}));
}

TEST(Dropdown, RefusesIndicesOutsideItsOptions) {
  engine::Engine e;
  auto& dropdown = e.createObject("d").addComponent<engine::Dropdown>();
  dropdown.options = {"Masculino", "Feminino"};
  int changes = 0;
  dropdown.addValueChangedHandler([&](int) { ++changes; });
  EXPECT_TRUE(dropdown.setValue(1));
  EXPECT_FALSE(dropdown.setValue(2));
  EXPECT_FALSE(dropdown.setValue(-1));
  // Choosing the current option again succeeds but does not notify, so the count stays at 1.
  EXPECT_TRUE(dropdown.setValue(1));
  EXPECT_EQ(dropdown.value(), 1);
  EXPECT_EQ(changes, 1);
}

TEST(Button, ListsItsBindingsAndRunsThemInOrder) {
  engine::Engine e;
  auto& button = e.createObject("b").addComponent<engine::Button>();
  std::vector<int> calls;
  button.addBinding("Tela.um()", [&] { calls.push_back(1); });
  button.addBinding("Tela.dois(2)", [&] { calls.push_back(2); });
  button.click();
  EXPECT_EQ(calls, (std::vector<int>{1, 2}));
  EXPECT_TRUE(button.hasBinding("Tela.dois(2)"));
  engine::Json state;
  button.dump(state);
  EXPECT_EQ(state.dump(),
            R"json({"interactable":true,"onClick":["Tela.um()","Tela.dois(2)"]})json");
}

TEST(Input, ADownAndAnUpQueuedTogetherLandInSuccessiveFrames) {
  engine::Input input;
  input.queue({engine::Input::EventKind::PointerDown, {10, 20}});
  input.queue({engine::Input::EventKind::PointerUp, {10, 20}});
  input.queue({engine::Input::EventKind::BackKey, {}});
  // The release is held back for the next frame, so code that polls once a frame sees both. The
  // back key, queued last, does not wait behind it.
  input.beginFrame();
  EXPECT_TRUE(input.pointerDown());
  EXPECT_FALSE(input.pointerUp());
  EXPECT_TRUE(input.backKeyDown());
  EXPECT_EQ(input.pointerPosition(), (engine::Vector2{10, 20}));
  input.beginFrame();
  EXPECT_FALSE(input.pointerDown());
  EXPECT_TRUE(input.pointerUp());
  // Each of these flags lasts a single frame.
  EXPECT_FALSE(input.backKeyDown());
  input.beginFrame();
  EXPECT_FALSE(input.pointerUp());
}

TEST(Random, IsReproducibleForASeedAndStaysInRange) {
  engine::Random a(7);
  engine::Random b(7);
  bool seen[5] = {};
  for (int i = 0; i < 200; ++i) {
    int value = a.range(0, 5);
    EXPECT_EQ(value, b.range(0, 5));
    // The bounds are asserted before value is used as an index into seen. The upper bound is
    // exclusive: range(0, 5) gives 0 to 4, and all five must turn up within the 200 draws.
    ASSERT_GE(value, 0);
    ASSERT_LT(value, 5);
    seen[value] = true;
  }
  for (bool s : seen)
    EXPECT_TRUE(s);
}

TEST(Log, WritesOneLineWithLineBreaksEscaped) {
  EXPECT_EQ(engine::Log::formatLine(engine::LogLevel::Error, "a\nb"), "E a\\nb");
  EXPECT_EQ(engine::Log::formatLine(engine::LogLevel::Warning, "x"), "W x");
  EXPECT_EQ(engine::Log::formatLine(engine::LogLevel::Info, ""), "I ");
}

TEST(Dump, ShowsOwnFlagShownStateAndComponentsByType) {
  engine::Engine e;
  auto& parent = e.createObject("Canvas");
  auto& child = parent.createChild("btOk");
  child.addComponent<engine::Button>().interactable = false;
  // Hiding the parent leaves the child's own active flag true but its shown state false. The
  // parent is listed first, so the child is objects[1].
  parent.setActive(false);
  auto objects = engine::dumpObjects(e);
  ASSERT_EQ(objects.size(), 2u);
  EXPECT_EQ(objects[1]["path"], "Canvas/btOk");
  EXPECT_EQ(objects[1]["active"], true);
  EXPECT_EQ(objects[1]["shown"], false);
  EXPECT_EQ(objects[1]["components"]["Button"]["interactable"], false);
  EXPECT_EQ(objects[1]["components"]["Transform"]["localScale"], engine::Json::parse("[1,1,1]"));
}

}  // namespace
