/*
 * Checks the way from a touch on the screen to the 3D object under it: projection, ray, nearest
 * collider, then the press handed to that object's components. World supplies a camera and boxes,
 * and its helpers aim by projecting a world point to the screen, so a test can name the spot it
 * wants to hit. pickAt casts a ray at once, whereas press only queues an event that the next
 * engine frame takes up.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/engine/Camera.h"
#include "platform/engine/Collider.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Picking.h"

namespace {

constexpr double kFrame = 1.0 / 60;

class PressCounter : public engine::ComponentOf<PressCounter> {
 public:
  static constexpr std::string_view kTypeName = "PressCounter";
  int presses = 0;
  void onPointerDown() override { ++presses; }
};

// A camera at z = -10 looking at boxes placed around the origin; 1080x1920 screen.
struct World {
  engine::Engine engine;
  // Declared after the engine because the constructor obtains it from an object the engine
  // creates.
  engine::Camera& camera;
  engine::MemoryLog log{engine.log()};

  World() : camera(engine.createObject("Camera").addComponent<engine::Camera>()) {
    camera.object().setLocalPosition({0, 0, -10});
  }
  // The collider keeps its default size, a unit box, so an unscaled box reaches 0.5 to each side
  // of its position.
  engine::SceneObject& box(std::string name, engine::Vector3 at,
                           engine::SceneObject* parent = nullptr) {
    auto& object = engine.createObject(std::move(name), parent);
    object.setLocalPosition(at);
    object.addComponent<engine::Collider>();
    return object;
  }
  // A point the camera cannot project fails the assertion, which leaves only this helper; the
  // calling test runs on without a queued press.
  void press(engine::Vector3 at) {
    auto screen = camera.worldToScreen(at);
    ASSERT_TRUE(screen);
    engine.input().queue({engine::Input::EventKind::PointerDown, *screen});
  }
  // Null stands both for a point that has no screen position and for a ray that hits nothing.
  engine::SceneObject* pickAt(engine::Vector3 at) {
    auto screen = camera.worldToScreen(at);
    if (!screen) return nullptr;
    auto hit = engine::raycast(engine, camera.ray(*screen));
    return hit ? &hit->collider->object() : nullptr;
  }
};

TEST(Camera, ScreenCentreLooksStraightAhead) {
  World world;
  auto ray = world.camera.ray({540, 960});
  EXPECT_NEAR(ray.direction.x, 0, 1e-6);
  EXPECT_NEAR(ray.direction.y, 0, 1e-6);
  EXPECT_NEAR(ray.direction.z, 1, 1e-6);
  EXPECT_EQ(ray.origin, (engine::Vector3{0, 0, -10}));
}

TEST(Camera, WorldToScreenAndRayAgree) {
  World world;
  for (engine::Vector3 point :
       {engine::Vector3{1, 2, 3}, engine::Vector3{-2, -1, 0}, engine::Vector3{0.5f, -3, 20}}) {
    auto screen = world.camera.worldToScreen(point);
    ASSERT_TRUE(screen);
    auto ray = world.camera.ray(*screen);
    // Stretches the ray to the depth of the point. The camera is at z = -10, so {1, 2, 3} lies 13
    // ahead, and there x and y must come back as 1 and 2.
    float t = (point.z + 10) / ray.direction.z;
    EXPECT_NEAR(ray.origin.x + t * ray.direction.x, point.x, 1e-3);
    EXPECT_NEAR(ray.origin.y + t * ray.direction.y, point.y, 1e-3);
  }
  // Up in the world is up on the screen, whose y grows downwards.
  EXPECT_LT(world.camera.worldToScreen({0, 1, 0})->y, 960);
  EXPECT_GT(world.camera.worldToScreen({1, 0, 0})->x, 540);
  // Neither the camera's own position nor a point behind it has a place on the screen.
  EXPECT_FALSE(world.camera.worldToScreen({0, 0, -10}));
  EXPECT_FALSE(world.camera.worldToScreen({0, 0, -20}));
}

TEST(Raycast, NearestEnabledColliderOnAShownObjectWins) {
  World world;
  // Both boxes lie on the same line of sight, so whatever takes the near one out of play exposes
  // the far one.
  auto& far = world.box("far", {0, 0, 5});
  auto& near = world.box("near", {0, 0, 0});
  EXPECT_EQ(world.pickAt({0, 0, 0}), &near);
  near.getComponent<engine::Collider>()->setEnabled(false);
  EXPECT_EQ(world.pickAt({0, 0, 0}), &far);
  near.getComponent<engine::Collider>()->setEnabled(true);
  near.setActive(false);
  EXPECT_EQ(world.pickAt({0, 0, 0}), &far);
  EXPECT_EQ(world.pickAt({3, 0, 0}), nullptr);
}

TEST(Raycast, CollidersFollowParentsScaleAndTheirCentre) {
  World world;
  auto& parent = world.engine.createObject("alvo");
  parent.setLocalPosition({2, 0, 0});
  parent.setLocalScale({2, 2, 2});
  // At x = 4, 2 wide and deep: its near face is at z = -1.
  auto& button = world.box("btSim", {1, 0, 0}, &parent);
  // The parent puts the button at 2 + 1 * 2 = 4 and doubles its width, so it spans x from 3 to 5:
  // 4.9 hits and 5.1 misses.
  EXPECT_EQ(world.pickAt({4.9f, 0, -1}), &button);
  EXPECT_EQ(world.pickAt({5.1f, 0, -1}), nullptr);
  // The centre is scaled too, so an offset of 1 lifts the box by 2. The ray through y = 0.5 climbs
  // only to about 0.61 at the back face and passes beneath.
  button.getComponent<engine::Collider>()->center = {0, 1, 0};  // now spans y 1..3
  EXPECT_EQ(world.pickAt({4, 0.5f, -1}), nullptr);
  EXPECT_EQ(world.pickAt({4, 2.9f, -1}), &button);
}

TEST(Raycast, ACameraInsideABoxDoesNotHitIt) {
  World world;
  // This box encloses the camera, so the ray starts inside it and must go on to the box ahead.
  world.box("around", {0, 0, -10});
  auto& ahead = world.box("ahead", {0, 0, 0});
  EXPECT_EQ(world.pickAt({0, 0, 0}), &ahead);
}

TEST(PickUnderPointer, OnlyInTheFrameThePointerWentDown) {
  World world;
  auto& box = world.box("btVoltar", {0, 0, 0});
  world.engine.frame(kFrame);
  EXPECT_EQ(engine::pickUnderPointer(world.engine), nullptr);
  // The event waits in the queue, so the pick succeeds after the next frame and is gone one frame
  // later.
  world.press({0, 0, 0});
  world.engine.frame(kFrame);
  EXPECT_EQ(engine::pickUnderPointer(world.engine), &box);
  world.engine.frame(kFrame);
  EXPECT_EQ(engine::pickUnderPointer(world.engine), nullptr);
}

TEST(PickUnderPointer, WithoutAMainCameraLogsAndPicksNothing) {
  World world;
  world.box("btSim", {0, 0, 0});
  world.press({0, 0, 0});
  world.camera.setEnabled(false);
  world.engine.frame(kFrame);
  EXPECT_EQ(engine::pickUnderPointer(world.engine), nullptr);
  EXPECT_TRUE(
      world.log.contains(engine::LogLevel::Error, "pointer picking: the scene has no main camera"));
}

TEST(PointerPress, ReachesTheComponentsOfTheObjectHitOnly) {
  World world;
  auto& hit = world.box("avatar", {0, 0, 0});
  auto& counter = hit.addComponent<PressCounter>();
  auto& other = world.box("other", {3, 0, 0}).addComponent<PressCounter>();
  // A second counter on the object that is hit, to show that disabled components are skipped one
  // by one.
  auto& disabled = hit.addComponent<PressCounter>();
  disabled.setEnabled(false);
  world.press({0, 0, 0});
  world.engine.frame(kFrame);
  // The extra frame would raise the count to 2 if a press were delivered again.
  world.engine.frame(kFrame);
  EXPECT_EQ(counter.presses, 1);
  EXPECT_EQ(other.presses, 0);
  EXPECT_EQ(disabled.presses, 0);
  // The screen corner lies off both boxes, so this press reaches nobody.
  world.engine.input().queue({engine::Input::EventKind::PointerDown, {0, 0}});
  world.engine.frame(kFrame);
  EXPECT_EQ(counter.presses, 1);
}

}  // namespace
