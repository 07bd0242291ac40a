/*
 * Draws whole scenes and the widget gallery offscreen and checks what the renderer reports, what
 * reaches the log and which colours land on the screen. A run is first brought to a state, by a
 * script or by changing a component, and then drawn; the statistics describe that one draw, while
 * the log and the count of shaped texts build up over the run. The colour tests find their pixels
 * through the screen rectangles of the laid out objects.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "platform/engine/Camera.h"
#include "platform/engine/Collider.h"
#include "platform/engine/Picking.h"
#include "platform/engine/RawImage.h"
#include "platform/engine/RectTransform.h"
#include "platform/engine/Renderer.h"
#include "scenes/SceneCatalogue.h"
#include "tests/screens/ScreenFixture.h"

namespace {

// The log lines that say a picture, a glyph or a model was missing.
int missingLines(const ConsoleHarness& run) {
  // Counts lines, not occurrences: a line with the word twice adds one. The match is
  // case-sensitive and looks at the whole line, whatever its level.
  int count = 0;
  for (const auto& line : run.logLines()) {
    if (line.find("missing") != std::string::npos) ++count;
  }
  return count;
}

TEST(SceneDraw, EverySceneDrawsWithNothingMissing) {
  // The second size doubles the first in both directions, so the shape of the screen stays the
  // same and only the scale changes.
  for (const auto& [width, height] : {std::pair{540, 960}, std::pair{1080, 1920}}) {
    for (std::string_view scene : scenes::kSceneNames) {
      ScreenRun run(std::string(scene), width, height);
      ASSERT_TRUE(run.renderer);
      ASSERT_EQ(run.harness.script("frames 2\n"), 0) << scene;
      const render::FrameStats stats = run.draw();
      EXPECT_EQ(stats.missingTextures, 0) << scene;
      EXPECT_EQ(stats.missingGlyphs, 0) << scene;
      EXPECT_EQ(stats.missingMeshes, 0) << scene;
      EXPECT_GT(stats.widgets, 0) << scene;
      EXPECT_EQ(missingLines(run.harness), 0) << scene;
    }
  }
}

TEST(SceneDraw, FramesOfAnUnchangedScreenShapeNoText) {
  ScreenRun run("principal_2", 540, 960);
  ASSERT_TRUE(run.renderer);
  run.draw();
  // This is a running total, not a count for one frame. The first draw has to shape the texts; the
  // three later draws must leave the total where it was, even though the engine runs a frame
  // before each.
  const auto shaped = run.renderer->textsShaped();
  EXPECT_GT(shaped, 5u);
  for (int i = 0; i < 3; ++i) {
    ASSERT_EQ(run.harness.script("frames 1\n"), 0);
    run.draw();
  }
  EXPECT_EQ(run.renderer->textsShaped(), shaped);
}

TEST(SceneDraw, TheBookCameraDrawsEveryModelOfAFoundPage) {
  ScreenRun run("livros", 540, 960);
  ASSERT_TRUE(run.renderer);
  // Taken before any page is tracked, so that the later count of meshes and the digest have a
  // starting point in the same run.
  const render::FrameStats before = [&] {
    run.harness.script("frames 2\n");
    return run.draw();
  }();
  ASSERT_EQ(run.harness.script("track Capalivro TRACKED\nwait 2\ntrack Q_COSTAS TRACKED\n"
                               "track HPV1 TRACKED\ntrack PersonagemLivro TRACKED\nwait 2\n"),
            0)
      << run.harness.err();
  const render::FrameStats found = run.draw();
  EXPECT_GT(found.meshes, before.meshes + 5);
  EXPECT_EQ(found.missingMeshes, 0);
  EXPECT_EQ(found.missingTextures, 0);
  EXPECT_EQ(found.missingGlyphs, 0);
  EXPECT_NE(found.digest, before.digest);
}

TEST(SceneDraw, AMissingModelDrawsAPlaceholderAndSaysSoOnce) {
  ScreenRun run("livros", 540, 960);
  ASSERT_TRUE(run.renderer);
  run.harness.script("track Capalivro TRACKED\nwait 1.5\n");
  auto* avatar = run.harness.engine().find("drsaude");
  ASSERT_NE(avatar, nullptr);
  // Only the name changes, after the scene is up and before its first draw here, so the failed
  // lookup happens inside draw.
  avatar->getComponent<engine::Renderer>()->mesh = "Modelos/NaoExiste";
  EXPECT_EQ(run.draw().missingMeshes, 1);
  // The statistics report the placeholder again on the second draw, while the log line must not be
  // repeated: two draws, one line. That single line also shows that nothing else in the scene was
  // reported missing.
  EXPECT_EQ(run.draw().missingMeshes, 1);
  EXPECT_EQ(missingLines(run.harness), 1);
  EXPECT_TRUE(run.harness.logged(
      "W mesh missing, drawn as a placeholder: Modelos/NaoExiste (no such file)"));
}

TEST(SceneDraw, AMissingPictureDrawsAPlaceholderAndSaysSoOnce) {
  GalleryRun run;
  ASSERT_TRUE(run.renderer);
  Gallery& g = run.g;
  // Declared after the run and filled only from here on, so it holds nothing logged during setup.
  // The sink takes lines of any level, which makes the size check below strict: an unrelated line
  // during the two draws would fail it too.
  std::vector<std::string> lines;
  g.engine.log().addSink(
      [&lines](engine::LogLevel, std::string_view line) { lines.emplace_back(line); });
  engine::SceneObject* banner = g.engine.find("Canvas/banner");
  ASSERT_NE(banner, nullptr);
  banner->getComponent<engine::RawImage>()->setTexture(
      std::make_shared<engine::Texture>(engine::Texture{"Banners/NaoExiste", 1080, 540}));
  EXPECT_EQ(run.draw().missingTextures, 1);
  EXPECT_EQ(run.draw().missingTextures, 1);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], "texture missing, drawn as a placeholder: Banners/NaoExiste (cannot open " +
                          g.engine.resources().root().string() + "/Banners/NaoExiste.png)");
  // Where the banner is, the magenta of the placeholder shows.
  const render::Image picture = run.surface->read();
  const engine::Rect r = banner->getComponent<engine::RectTransform>()->screenRect();
  int magenta = 0;
  // Steps of four in both directions test one pixel in sixteen, so more than 100 hits stand for
  // roughly 1600 magenta pixels, too many for a stray edge or a glyph.
  for (int y = static_cast<int>(r.y); y < static_cast<int>(r.y + r.height); y += 4) {
    for (int x = static_cast<int>(r.x); x < static_cast<int>(r.x + r.width); x += 4) {
      const auto* p = picture.at(x, y);
      // Strong red and blue with little green. White fails on its green, and a pure red fails on
      // its blue.
      if (p[0] > 180 && p[1] < 60 && p[2] > 150) ++magenta;
    }
  }
  EXPECT_GT(magenta, 100);
}

}  // namespace

namespace {

// Off the caption: a little inside the rectangle's left end, half way down.
engine::Color colourBeside(render::Image& picture, const engine::Rect& rect) {
  // The inset is taken from the height, so it does not grow with a wide button: a rectangle at
  // (20, 100) of 300 by 60 is sampled at (40, 130), where a centred caption leaves the fill bare.
  const auto* p = picture.at(static_cast<int>(rect.x + rect.height / 3),
                             static_cast<int>(rect.y + rect.height / 2));
  return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, 1};
}

bool near(const engine::Color& a, const engine::Color& b) {
  // A channel may be off by 7 levels of 255 (0.027) but not by 8 (0.031), which leaves room for
  // rounding to bytes. Alpha is not compared, since colourBeside sets it to 1 itself.
  return std::abs(a.r - b.r) < 0.03f && std::abs(a.g - b.g) < 0.03f && std::abs(a.b - b.b) < 0.03f;
}

TEST(SceneDraw, TheMainActionStandsOutInThePrimaryColour) {
  ScreenRun run("IMC", 540, 960);
  ASSERT_TRUE(run.renderer);
  ASSERT_EQ(run.harness.script("frames 2\n"), 0);
  render::Image picture = run.picture();
  engine::Engine& engine = run.harness.engine();
  auto rectOf = [&](const char* path) {
    return engine.find(path)->getComponent<engine::RectTransform>()->screenRect();
  };
  EXPECT_TRUE(near(colourBeside(picture, rectOf("Canvas/btCalcular")), engine.theme().primary));
  EXPECT_TRUE(near(colourBeside(picture, rectOf("Canvas/btVoltar")), engine.theme().button));
}

}  // namespace
