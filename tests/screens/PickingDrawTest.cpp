#include <gtest/gtest.h>

#include <cmath>

#include "platform/engine/Camera.h"
#include "platform/engine/Collider.h"
#include "platform/engine/Picking.h"
#include "tests/screens/ScreenFixture.h"

namespace {

// What is drawn under a screen point is what a press there hits: the renderer projects with
// the camera that picking casts its rays from, the page held straight or turned.
TEST(PickingDraw, ThePixelUnderAPressIsTheButtonItHits) {
  for (const char* track :
       {"track HPV1 TRACKED\n", "track HPV1 TRACKED NORMAL pose 0.01 0.01 0.4 -20 25 8\n"}) {
    SCOPED_TRACE(track);
    ScreenRun run("livros", 540, 960);
    ASSERT_TRUE(run.renderer);
    ASSERT_EQ(run.harness.script(std::string(track) + "wait 1\n"), 0) << run.harness.err();
    engine::Engine& engine = run.harness.engine();
    const engine::Camera* camera = engine::mainCamera(engine);
    ASSERT_NE(camera, nullptr);
    render::Image picture = run.picture();
    int checked = 0;
    for (const char* name : {"btSobre", "btSintomas", "btTratamentos"}) {
      engine::SceneObject* button = engine.find(std::string("HPV1/HPV1/") + name);
      ASSERT_NE(button, nullptr) << name;
      ASSERT_TRUE(button->activeInHierarchy()) << name;
      // Off the caption, near the lower left corner of the box's face.
      const engine::Vector3 aim = engine::worldPoint(*button, {-0.4f, -0.35f, -0.5f});
      auto point = camera->worldToScreen(aim);
      ASSERT_TRUE(point) << name;
      const auto* pixel = picture.at(static_cast<int>(point->x), static_cast<int>(point->y));
      // Lit and shaded, but the theme's teal: far more green and blue than red.
      EXPECT_GT(pixel[1], pixel[0] + 40) << name << " is not drawn at the point";
      EXPECT_GT(pixel[2], pixel[0] + 30) << name << " is not drawn at the point";
      auto hit = engine::raycast(engine, camera->ray(*point));
      ASSERT_TRUE(hit) << name;
      EXPECT_EQ(&hit->collider->object(), button) << name;
      ++checked;
    }
    EXPECT_EQ(checked, 3);
  }
}

}  // namespace
