#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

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

// The lowest and highest y of the vertices a shape moves, with that shape at a weight.
std::pair<float, float> heightOf(const Mesh::Primitive& p, std::size_t shape, float weight) {
  float low = 1e9f;
  float high = -1e9f;
  const auto& delta = p.targets[shape];
  for (std::size_t v = 0; v + 2 < p.positions.size(); v += 3) {
    if (delta[v] == 0 && delta[v + 1] == 0 && delta[v + 2] == 0) continue;
    const float y = p.positions[v + 1] + delta[v + 1] * weight / 100;
    low = std::min(low, y);
    high = std::max(high, y);
  }
  return {low, high};
}

// The speech shapes take the weights of a spoken greeting, mostly well below 100: at a quarter
// of its shape the jaw opens the mouth to twice its closed height, and at the full shape the
// mouth stays below the eyelids.
TEST_F(MeshTest, TheDoctorsMouthOpensVisiblyAndStaysBelowTheEyes) {
  auto parts = Mesh::read(kModels / "Avatar.glb");
  ASSERT_TRUE(parts) << parts.error().message;
  const Mesh::Primitive& p = (*parts)[0].primitive;
  ASSERT_GE(p.targets.size(), 16u);
  auto span = [](std::pair<float, float> y) { return y.second - y.first; };
  EXPECT_GE(span(heightOf(p, 0, 25)), 2 * span(heightOf(p, 0, 0)));
  EXPECT_LT(heightOf(p, 0, 100).second, heightOf(p, 15, 0).first);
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

// A binary glTF file of the given document over one buffer: a triangle's three positions, then
// its three 16-bit indices.
std::string glb(const std::string& json) {
  std::string document = json;
  document.resize((document.size() + 3) / 4 * 4, ' ');
  std::string buffer(44, '\0');
  const float positions[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
  const std::uint16_t indices[3] = {0, 1, 2};
  std::memcpy(buffer.data(), positions, sizeof positions);
  std::memcpy(buffer.data() + 36, indices, sizeof indices);
  auto word = [](std::uint32_t value) { return std::string(reinterpret_cast<char*>(&value), 4); };
  const auto length = static_cast<std::uint32_t>(12 + 8 + document.size() + 8 + buffer.size());
  return word(0x46546C67) + word(2) + word(length) +
         word(static_cast<std::uint32_t>(document.size())) + word(0x4E4F534A) + document +
         word(static_cast<std::uint32_t>(buffer.size())) + word(0x004E4942) + buffer;
}

TEST(MeshRead, FilesThatNameWhatTheyLackAreRefusedAndLoopsEnd) {
  const std::string triangle =
      R"({"asset":{"version":"2.0"},"scene":0,"scenes":[{"nodes":[0]}],"nodes":[{"mesh":0}],)"
      R"("meshes":[{"primitives":[{"attributes":{"POSITION":0},"indices":1}]}],"accessors":[)"
      R"({"bufferView":0,"componentType":5126,"count":3,"type":"VEC3"},)"
      R"({"bufferView":1,"componentType":5123,"count":3,"type":"SCALAR"}],"bufferViews":[)"
      R"({"buffer":0,"byteOffset":0,"byteLength":36},{"buffer":0,"byteOffset":36,"byteLength":6}],)"
      R"("buffers":[{"byteLength":44}]})";
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, std::string>> edits;
    bool readable;
  };
  const Case cases[] = {
      {"the triangle as it is", {}, true},
      {"indices from an accessor the file lacks", {{R"("indices":1)", R"("indices":7)"}}, false},
      {"an accessor over a view the file lacks",
       {{R"({"bufferView":0,)", R"({"bufferView":4,)"}},
       false},
      {"a view over a buffer the file lacks",
       {{R"({"buffer":0,"byteOffset":0,)", R"({"buffer":3,"byteOffset":0,)"}},
       false},
      {"indices of 8-byte numbers",
       {{R"("componentType":5123,"count":3)", R"("componentType":5130,"count":1)"}},
       false},
      {"a count whose byte length wraps around",
       {{R"("count":3,"type":"VEC3")", R"("count":4611686018427387905,"type":"VEC3")"}},
       false},
      {"a picture whose view runs past its buffer",
       {{R"("buffers":)", R"("images":[{"bufferView":2,"mimeType":"image/png"}],"buffers":)"},
        {R"("byteLength":6})",
         R"("byteLength":6},{"buffer":0,"byteOffset":40,"byteLength":1000})"}},
       false},
      {"children that lead back to their parent",
       {{R"("nodes":[{"mesh":0}])", R"("nodes":[{"mesh":0,"children":[1]},{"children":[0]}])"}},
       true},
      {"a default scene the file lacks", {{R"("scene":0)", R"("scene":5)"}}, true},
  };
  TempFolder temp("saude-mesh-");
  for (const Case& c : cases) {
    std::string json = triangle;
    for (const auto& [from, to] : c.edits) {
      const auto at = json.find(from);
      ASSERT_NE(at, std::string::npos) << c.what;
      json.replace(at, from.size(), to);
    }
    const auto file = temp.path() / "mesh.glb";
    std::ofstream(file, std::ios::binary) << glb(json);
    auto parts = Mesh::read(file);
    ASSERT_EQ(parts.ok(), c.readable) << c.what;
    if (!c.readable) continue;
    ASSERT_EQ(parts->size(), 1u) << c.what;
    EXPECT_EQ((*parts)[0].indices, (std::vector<std::uint32_t>{0, 1, 2})) << c.what;
  }
}

}  // namespace
