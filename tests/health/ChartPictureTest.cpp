/*
 * Draws the diary's charts offscreen and compares them with reference pictures kept among the
 * fixtures. A stored history is copied into the data folder, the diary fills a chart component
 * from it, and the chart painter renders that component to an image. The comparison allows a small
 * share of differing pixels, and the last test shows that this allowance still tells two charts
 * apart.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/render/ChartPainter.h"
#include "platform/render/Image.h"
#include "platform/render/OffscreenSurface.h"
#include "tests/health/HealthFixtures.h"

namespace {

using health_fixtures::readFile;
using health_fixtures::writeFile;

constexpr int kWidth = 540;
constexpr int kHeight = 300;

std::filesystem::path source(const std::string& relative) {
  return std::filesystem::path(SAUDE_SOURCE_DIR) / relative;
}

// The chart that the diary fills from a committed history, drawn offscreen at half the
// reference scale.
render::Image drawn(int kind, const std::string& file) {
  ConsoleHarness run;
  // The history has to be in place before the script opens the diary, which fills the chart from
  // it.
  writeFile(run.dataDir() / file, readFile(source("tests/health/fixtures/" + file)));
  EXPECT_EQ(run.script("press ManagerLinks.btBatimentos(" + std::to_string(kind) + ")\nframes 2\n"),
            0)
      << run.err();
  auto* object = run.engine().find("Canvas/Grafico/grafico");
  EXPECT_NE(object, nullptr);
  // This function returns a value, so ASSERT cannot be used. Failures are noted with EXPECT and an
  // empty image is returned, which the callers refuse before comparing.
  if (!object) return {};
  const auto* chart = object->getComponent<engine::Chart>();

  auto surface = render::OffscreenSurface::create(kWidth, kHeight);
  EXPECT_TRUE(surface) << surface.error().message;
  if (!surface) return {};
  (*surface)->bind();
  auto painter = render::Painter::create(source("assets/fonts"));
  EXPECT_TRUE(painter) << painter.error().message;
  if (!painter) return {};
  glClearColor(0.94f, 0.95f, 0.96f, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  (*painter)->begin(kWidth, kHeight);
  // A margin of 10 pixels on each side leaves 520 by 280 for the chart.
  render::ChartPainter::paint(**painter, *chart, {10, 10, kWidth - 20, kHeight - 20}, 0.5f);
  (*painter)->end();
  (*surface)->present();
  return (*surface)->read();
}

// Pixels whose colour differs from the reference by more than antialiasing would.
double differingShare(const render::Image& a, const render::Image& b) {
  long differing = 0;
  // Walks the first picture's size and reads the second at the same points, so both must have
  // equal dimensions; compareWithReference checks this first.
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) {
      const auto* p = a.at(x, y);
      const auto* q = b.at(x, y);
      const int diff = std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]);
      // The limit applies to the sum over red, green and blue: 32 off in each channel makes 96 and
      // is tolerated, 33 in each makes 99 and counts.
      if (diff > 96) ++differing;
    }
  return static_cast<double>(differing) / (a.width() * a.height());
}

void compareWithReference(const render::Image& picture, const std::string& name) {
  ASSERT_FALSE(picture.empty());
  const auto reference = source("tests/health/fixtures/" + name);
  // With this variable set, the new drawing replaces the reference and is then loaded back, so the
  // run compares the picture with itself. Look at the new file before keeping it.
  if (std::getenv("SAUDE_UPDATE_REFERENCES")) {
    ASSERT_TRUE(picture.writePng(reference));
  }
  auto expected = render::Image::load(reference);
  ASSERT_TRUE(expected) << expected.error().message;
  ASSERT_EQ(expected->width(), picture.width());
  ASSERT_EQ(expected->height(), picture.height());
  const double share = differingShare(picture, *expected);
  // One percent of 540 × 300 is 1620 pixels. Beyond that the drawing is saved under the bare file
  // name, in the working folder, so it can be set beside the reference.
  if (share > 0.01) (void)picture.writePng(std::filesystem::path(name).filename());
  EXPECT_LE(share, 0.01) << "the drawing is written to " << name << " in the test's folder";
}

TEST(ChartPicture, AWeightHistoryDrawsAsTheReferenceLineChart) {
  compareWithReference(drawn(3, "datapeso.json"), "grafico-peso.png");
}

TEST(ChartPicture, ABloodPressureHistoryDrawsTwoLinesAndALegend) {
  compareWithReference(drawn(0, "datapressao.json"), "grafico-pressao.png");
}

TEST(ChartPicture, TheReferenceIsNotJustAnyPicture) {
  auto peso = drawn(3, "datapeso.json");
  auto pressao = drawn(0, "datapressao.json");
  ASSERT_FALSE(peso.empty());
  ASSERT_FALSE(pressao.empty());
  // Uses the same 1% limit as the comparison: if two different charts stayed within it, the
  // reference tests would prove little.
  EXPECT_GT(differingShare(peso, pressao), 0.01);
}

}  // namespace
