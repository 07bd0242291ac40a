#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>

#include "platform/render/Mesh.h"
#include "platform/render/WorldPass.h"
#include "tests/render/RenderFixture.h"
#include "tests/support/TempFolder.h"

namespace {

using render::Image;
using render::Mesh;

const std::filesystem::path kModels = SAUDE_SOURCE_DIR "/assets/Modelos";

class MeshTest : public RenderFixture {};

TEST_F(MeshTest, EveryGeneratedModelLoads) {
  for (const char* name : {"Avatar", "Virus", "Verrugas", "ModeloAnatomico", "Personagem",
                           "OndasDeVoz", "BalaoDeFala"}) {
    auto mesh = Mesh::load(kModels / (std::string(name) + ".glb"));
    ASSERT_TRUE(mesh) << mesh.error().message;
    EXPECT_FALSE((*mesh)->primitives().empty()) << name;
  }
  // Figures stand on the ground at their origin.
  for (const char* name : {"Avatar", "Personagem", "ModeloAnatomico"}) {
    auto b = (*Mesh::load(kModels / (std::string(name) + ".glb")))->bounds();
    EXPECT_NEAR(b[1], 0.0f, 0.05f) << name;
    EXPECT_GT(b[4], 0.5f) << name;
  }
}

TEST_F(MeshTest, TheAvatarFacesTheCameraAndHasSixteenBlendShapes) {
  auto mesh = Mesh::load(kModels / "Avatar.glb");
  ASSERT_TRUE(mesh);
  EXPECT_EQ((*mesh)->targetCount(), 16);
  // Its face (glTF's +z) is turned to -z, where the camera looks from.
  auto& primitive = (*mesh)->primitives()[0];
  float nearest = 0;
  for (std::size_t i = 2; i < primitive.positions.size(); i += 3)
    nearest = std::min(nearest, primitive.positions[i]);
  EXPECT_LT(nearest, -0.3f);
  // The jaw, the lips and the eyelids move; weights act on the 0 to 100 scale.
  for (int shape : {0, 2, 8, 15}) {
    float moved = 0;
    for (float d : primitive.targets[static_cast<std::size_t>(shape)])
      moved = std::max(moved, std::abs(d));
    EXPECT_GT(moved, 0.01f) << "shape " << shape;
  }
}

TEST_F(MeshTest, AMeshIsDrawnWhereTheCameraProjectsIt) {
  auto mesh = Mesh::load(kModels / "Virus.glb");
  ASSERT_TRUE(mesh);
  auto pass = render::WorldPass::create();
  ASSERT_TRUE(pass) << (pass ? "" : pass.error().message);
  render::CameraView camera{.eye = {0, 0, 0}, .fieldOfView = 60, .aspect = 320.0f / 240.0f};
  // The virus's centre is 0.5 above its origin; at (1, -0.5, 5) it sits right of the middle.
  std::vector<render::MeshDraw> draws(1);
  draws[0].mesh = mesh->get();
  draws[0].position = {1, -0.5f, 5};
  render::Image picture = draw([&](render::Painter&) { (*pass)->draw(camera, draws); });
  const float t = std::tan(30.0f * 3.14159265f / 180.0f);
  const float sx = (1.0f / 5 / (t * camera.aspect) + 1) / 2 * 320;
  const int centreX = static_cast<int>(sx);
  const unsigned char white[3] = {255, 255, 255};
  EXPECT_GT(inkIn(picture, centreX - 3, 117, centreX + 3, 123, white), 30);
  EXPECT_EQ(inkIn(picture, 0, 0, 100, 240, white), 0);
}

// A see-through panel listed before the model behind it: the model still shows through it, and
// a panel behind the model is hidden where the model is.
TEST_F(MeshTest, WhatLiesBehindASeeThroughPanelShowsThroughIt) {
  auto box = Mesh::box();
  auto pass = render::WorldPass::create();
  ASSERT_TRUE(pass) << (pass ? "" : pass.error().message);
  render::CameraView camera{.eye = {0, 0, 0}, .fieldOfView = 60, .aspect = 320.0f / 240.0f};
  auto slab = [&box](engine::Vector3 position, float size, engine::Color tint) {
    render::MeshDraw d;
    d.mesh = box.get();
    d.position = position;
    d.scale = {size, size, 0.05f};
    d.tint = tint;
    return d;
  };
  std::vector<render::MeshDraw> draws{slab({0, 0, 4}, 1, {1, 1, 1, 0.5f}),
                                      slab({0, 0, 6}, 1, {0, 0, 1, 1}),
                                      slab({0, 0, 8}, 6, {1, 0, 0, 0.5f})};
  render::Image picture =
      draw([&](render::Painter&) { (*pass)->draw(camera, draws); }, {0, 0, 0, 1});
  // The middle: the blue model seen through the white panel, no red from the panel behind.
  const auto* middle = picture.at(160, 120);
  EXPECT_GT(middle[2], middle[0] + 60);
  EXPECT_GT(middle[0], 40);
  EXPECT_NEAR(middle[0], middle[1], 2);
  // Beside the model: the red panel over the black page.
  const auto* side = picture.at(100, 120);
  EXPECT_GT(side[0], 40);
  EXPECT_LT(side[2], 10);
}

// Doctors speaking at one pose: the second is drawn only where its weights move it, and the
// picture is the one that drawing all of a second, separately loaded model gives.
TEST_F(MeshTest, AFigureDrawnAgainInPlaceChangesOnlyWhereItsWeightsMoveIt) {
  auto avatar = Mesh::load(kModels / "Avatar.glb");
  auto copy = Mesh::load(kModels / "Avatar.glb");
  ASSERT_TRUE(avatar && copy);
  auto pass = render::WorldPass::create();
  ASSERT_TRUE(pass) << (pass ? "" : pass.error().message);
  const auto top = (*avatar)->bounds()[4];
  render::CameraView camera{
      .eye = {0, top - 0.25f, 0}, .fieldOfView = 20, .aspect = 320.0f / 240.0f};
  auto doctor = [](Mesh* mesh, std::vector<float> weights) {
    render::MeshDraw d;
    d.mesh = mesh;
    d.position = {0, 0, 3};
    d.weights = std::move(weights);
    return d;
  };
  std::vector<float> closed(16, 0);
  std::vector<float> open(16, 0);
  open[0] = 100;
  open[2] = 60;
  auto picture = [&](std::vector<render::MeshDraw> draws) {
    return draw([&](render::Painter&) { (*pass)->draw(camera, draws); });
  };
  const Image alone = picture({doctor(avatar->get(), closed)});
  const Image again = picture({doctor(avatar->get(), closed), doctor(avatar->get(), open)});
  const Image whole = picture({doctor(avatar->get(), closed), doctor(copy->get(), open)});
  auto differing = [](const Image& a, const Image& b) {
    int count = 0;
    for (int y = 0; y < a.height(); ++y) {
      for (int x = 0; x < a.width(); ++x)
        count += !std::equal(a.at(x, y), a.at(x, y) + 4, b.at(x, y));
    }
    return count;
  };
  EXPECT_EQ(differing(again, whole), 0);
  EXPECT_GT(differing(again, alone), 20);

  // A figure without weights beside one that speaks is at rest, though they share the mesh.
  auto at = [&](Mesh* mesh, float x, std::vector<float> weights) {
    render::MeshDraw d = doctor(mesh, std::move(weights));
    d.position.x = x;
    return d;
  };
  const Image pair = picture({at(avatar->get(), -0.3f, open), at(avatar->get(), 0.3f, {})});
  // The copy was last drawn with its mouth open.
  const Image rest = picture({at(copy->get(), 0.3f, closed)});
  int restDiffers = 0;
  for (int y = 0; y < pair.height(); ++y) {
    for (int x = pair.width() / 2; x < pair.width(); ++x)
      restDiffers += !std::equal(pair.at(x, y), pair.at(x, y) + 4, rest.at(x, y));
  }
  EXPECT_EQ(restDiffers, 0);
}

TEST_F(MeshTest, BrokenFilesAreRefusedWithTheirName) {
  TempFolder temp("saude-mesh-");
  auto file = temp.path() / "saude-broken.glb";
  std::ofstream(file) << "glTF but not really";
  auto mesh = Mesh::load(file);
  ASSERT_FALSE(mesh);
  EXPECT_NE(mesh.error().message.find("saude-broken.glb"), std::string::npos);
  EXPECT_FALSE(Mesh::load("/nonexistent/Avatar.glb"));
}

}  // namespace
