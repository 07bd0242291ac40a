// Turned objects: a parent's localEuler turns its children's places, the rays that pick them
// and the rectangles they cover; the view over a camera's picture meets the picture.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "platform/engine/Camera.h"
#include "platform/engine/Collider.h"
#include "platform/engine/Engine.h"
#include "platform/engine/MeshBounds.h"
#include "platform/engine/Picking.h"
#include "platform/engine/Resources.h"
#include "tests/support/TempFolder.h"

namespace {

void expectNear(engine::Vector3 a, engine::Vector3 b, float tolerance = 1e-5f) {
  EXPECT_NEAR(a.x, b.x, tolerance);
  EXPECT_NEAR(a.y, b.y, tolerance);
  EXPECT_NEAR(a.z, b.z, tolerance);
}

TEST(Matrix3, EulerTurnsAboutZThenXThenY) {
  // A quarter turn about z takes x to y; then one about y takes z to x.
  const engine::Matrix3 r = engine::Matrix3::fromEuler({0, 90, 90});
  expectNear(r * engine::Vector3{1, 0, 0}, {0, 1, 0});
  expectNear(r * engine::Vector3{0, 0, 1}, {1, 0, 0});
  expectNear(r.transposed() * (r * engine::Vector3{0.3f, -2, 5}), {0.3f, -2, 5});
  EXPECT_EQ(engine::Matrix3::fromEuler({}), engine::Matrix3{});
}

TEST(WorldTransform, AParentsTurnAndScaleCarryItsChildren) {
  engine::Engine engine;
  auto& page = engine.createObject("page");
  page.setLocalPosition({1, 2, 10});
  page.setLocalScale({0.5f, 0.5f, 0.5f});
  page.localEuler = {0, 90, 0};  // the page's x now points away from the camera
  auto& child = page.createChild("child");
  child.setLocalPosition({2, 0, 0});
  expectNear(engine::worldPosition(child), {1, 2, 9});
  expectNear(engine::worldPoint(child, {0, 2, 0}), {1, 3, 9});
  expectNear(engine::worldRotation(child) * engine::Vector3{0, 0, 1}, {1, 0, 0});
}

// A thin plate turned edge-on to the camera: the ray that passes where the flat plate would be
// misses it, the ray through its edge hits.
TEST(Picking, RaysMeetTheBoxAsItIsTurned) {
  engine::Engine engine;
  auto& camera = engine.createObject("Camera").addComponent<engine::Camera>();
  auto& plate = engine.createObject("plate");
  plate.setLocalPosition({0, 0, 10});
  plate.setLocalScale({2, 2, 0.1f});
  plate.addComponent<engine::Collider>();
  auto pick = [&](engine::Vector3 at) {
    auto hit = engine::raycast(engine, camera.ray(*camera.worldToScreen(at)));
    return hit ? &hit->collider->object() : nullptr;
  };
  EXPECT_EQ(pick({0.8f, 0, 10}), &plate);
  plate.localEuler = {0, 90, 0};
  EXPECT_EQ(pick({0.8f, 0, 10}), nullptr);
  EXPECT_EQ(pick({0, 0.8f, 10}), &plate);
  EXPECT_EQ(pick({0.04f, 0, 10}), &plate);
}

TEST(Camera, AScreenRectSpansTheTurnedBox) {
  engine::Engine engine;
  engine.setScreenSize(1000, 1000);
  auto& camera = engine.createObject("Camera").addComponent<engine::Camera>();
  camera.fieldOfView = 90;  // 500 px for one unit at depth 1
  auto& box = engine.createObject("box");
  box.setLocalPosition({0, 0, 10});
  auto flat = camera.screenRect(box, {-1, -1, 0}, {1, 1, 0});
  ASSERT_TRUE(flat);
  EXPECT_NEAR(flat->x, 450, 1e-3);
  EXPECT_NEAR(flat->width, 100, 1e-3);
  EXPECT_NEAR(flat->height, 100, 1e-3);
  box.localEuler = {0, 0, 45};
  auto turned = camera.screenRect(box, {-1, -1, 0}, {1, 1, 0});
  ASSERT_TRUE(turned);
  EXPECT_NEAR(turned->width, 100 * std::sqrt(2.0f), 1e-2);
  box.setLocalPosition({0, 0, 0.5f});
  EXPECT_FALSE(camera.screenRect(box, {-1, -1, -1}, {1, 1, 1})) << "a corner behind the lens";
}

// The picture covers the screen (cut at the sides here); a point at picture pixel (u, v) on
// the lens's ray lands on the screen where the picture's pixel is drawn.
TEST(Camera, TheViewOverAPictureMeetsThePicture) {
  struct Case {
    int pictureWidth, pictureHeight, screenWidth, screenHeight;
    float horizontalDegrees;
  };
  for (const Case& c : {Case{640, 480, 540, 960, 60}, Case{640, 480, 640, 480, 60},
                        Case{1280, 720, 1080, 1920, 70}, Case{640, 480, 1920, 1080, 50}}) {
    engine::Engine engine;
    engine.setScreenSize(c.screenWidth, c.screenHeight);
    auto& camera = engine.createObject("Camera").addComponent<engine::Camera>();
    camera.fieldOfView = engine::Camera::fieldOfViewShowing(
        c.pictureWidth, c.pictureHeight, c.horizontalDegrees, c.screenWidth, c.screenHeight);
    const float pw = float(c.pictureWidth), ph = float(c.pictureHeight);
    const float focal = pw / 2 / std::tan(c.horizontalDegrees * 3.14159265f / 360);
    const float cover = std::max(float(c.screenWidth) / pw, float(c.screenHeight) / ph);
    for (auto [u, v] :
         {std::pair{320.0f, 240.0f}, std::pair{400.0f, 100.0f}, std::pair{250.0f, 300.0f}}) {
      const float depth = 0.4f;
      const engine::Vector3 point{(u - pw / 2) / focal * depth, -(v - ph / 2) / focal * depth,
                                  depth};
      auto at = camera.worldToScreen(point);
      ASSERT_TRUE(at);
      EXPECT_NEAR(at->x, (u - pw / 2) * cover + float(c.screenWidth) / 2, 0.05f);
      EXPECT_NEAR(at->y, (v - ph / 2) * cover + float(c.screenHeight) / 2, 0.05f);
    }
  }
}

TEST(MeshBounds, AModelsLimitsOrTheUnitBox) {
  engine::Resources resources;
  resources.setRoot(std::filesystem::path(SAUDE_SOURCE_DIR) / "assets");
  engine::MeshBounds bounds(resources);
  const auto& avatar = bounds.of("Modelos/Avatar");
  EXPECT_NEAR(avatar.low.y, 0, 0.01);
  EXPECT_NEAR(avatar.high.y, 2.15, 0.01);
  EXPECT_LT(avatar.low.x, -0.4f);
  // A model file whose first chunk claims more bytes than the file holds.
  TempFolder temp("saude-mesh-bounds-");
  const auto folder = temp.path();
  std::filesystem::create_directories(folder / "Modelos");
  static constexpr char kBroken[] = "glTF\x02\0\0\0\x40\0\0\0\xff\xff\xff\x7fJSON{}";
  std::ofstream(folder / "Modelos/Quebrado.glb", std::ios::binary)
      << std::string(kBroken, sizeof kBroken - 1);
  engine::Resources broken;
  broken.setRoot(folder);
  engine::MeshBounds brokenBounds(broken);
  EXPECT_EQ(brokenBounds.of("Modelos/Quebrado").high, (engine::Vector3{0.5f, 0.5f, 0.5f}));
  for (const char* none : {"", "Modelos/NaoExiste"}) {
    const auto& box = bounds.of(none);
    EXPECT_EQ(box.low, (engine::Vector3{-0.5f, -0.5f, -0.5f})) << none;
    EXPECT_EQ(box.high, (engine::Vector3{0.5f, 0.5f, 0.5f})) << none;
  }
}

}  // namespace
