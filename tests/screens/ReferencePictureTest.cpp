/*
 * Draws the widget gallery offscreen and judges it in two ways: pixel by pixel against a stored
 * PNG, and by the digest that prepare returns. Both tests build their own GalleryRun, whose
 * renderer stays null when its setup fails, so they assert it before they use it. The picture is
 * read from the surface only after draw has filled it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "tests/screens/ScreenFixture.h"

namespace {

const std::filesystem::path kReferences = SAUDE_SOURCE_DIR "/tests/screens/references";

// Compares a picture with its committed reference: small differences of rasterisation are
// allowed, a moved, missing or recoloured widget is not. With SAUDE_UPDATE_REFERENCES set the
// reference is written instead.
void expectLikeReference(const render::Image& picture, const std::string& name) {
  const auto file = kReferences / (name + ".png");
  if (std::getenv("SAUDE_UPDATE_REFERENCES")) {
    std::filesystem::create_directories(kReferences);
    ASSERT_TRUE(picture.writePng(file));
    GTEST_SKIP() << "wrote " << file;
  }
  auto reference = render::Image::load(file);
  ASSERT_TRUE(reference) << reference.error().message;
  // The loops below index both pictures with the same x and y, so unequal sizes have to end the
  // comparison here.
  ASSERT_EQ(reference->width(), picture.width());
  ASSERT_EQ(reference->height(), picture.height());
  long total = 0;
  int different = 0;
  for (int y = 0; y < picture.height(); ++y) {
    for (int x = 0; x < picture.width(); ++x) {
      int worst = 0;
      for (int c = 0; c < 3; ++c) {
        const int d = std::abs(picture.at(x, y)[c] - reference->at(x, y)[c]);
        total += d;
        worst = std::max(worst, d);
      }
      if (worst > 48) ++different;
    }
  }
  const double pixels = static_cast<double>(picture.width()) * picture.height();
  // The two bounds catch different faults. At 540x960 there are 518400 pixels, so 2592 strongly
  // changed ones already fail, while the mean catches a faint tint over the whole picture that
  // never passes 48 in one pixel.
  EXPECT_LT(different / pixels, 0.005) << name << ": " << different << " pixels differ";
  EXPECT_LT(static_cast<double>(total) / (pixels * 3), 1.5) << name;
}

TEST(ReferencePicture, WidgetsInTheirStates) {
  GalleryRun run;
  ASSERT_TRUE(run.renderer);
  const render::FrameStats stats = run.draw();
  EXPECT_EQ(stats.missingGlyphs, 0);
  EXPECT_EQ(stats.missingTextures, 0);
  EXPECT_GE(stats.widgets, 10);
  expectLikeReference(run.surface->read(), "widgets");
}

TEST(ReferencePicture, TheDigestChangesWithWhatIsDrawnAndOnlyThen) {
  GalleryRun run;
  ASSERT_TRUE(run.renderer);
  Gallery& g = run.g;
  const auto first = run.renderer->prepare(540, 960).digest;
  g.engine.runFrames(30, 1.0 / 60);
  EXPECT_EQ(run.renderer->prepare(540, 960).digest, first);
  g.engine.find("Canvas/peso")->getComponent<engine::Slider>()->setValue(150);
  g.engine.frame(1.0 / 60);
  EXPECT_NE(run.renderer->prepare(540, 960).digest, first);
}

}  // namespace
