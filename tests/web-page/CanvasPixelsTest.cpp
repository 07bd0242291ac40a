#include <gtest/gtest.h>

#include "frontends/web-page/WebPage.h"

namespace {

struct PixelsCase {
  double cssWidth;
  double cssHeight;
  double ratio;
  int width;
  int height;
};

class CanvasPixels : public ::testing::TestWithParam<PixelsCase> {};

// The device's ratio, lowered only as far as the 1080 by 1920 screen the app is laid out for.
TEST_P(CanvasPixels, TakeTheDevicesRatioUpToTheAppsScreen) {
  const auto& c = GetParam();
  EXPECT_EQ(WebPage::canvasPixels(c.cssWidth, c.cssHeight, c.ratio),
            std::make_pair(c.width, c.height));
}

INSTANTIATE_TEST_SUITE_P(
    Screens, CanvasPixels,
    ::testing::Values(PixelsCase{412, 915, 2.625, 865, 1920},  // the long side caps it
                      PixelsCase{360, 640, 2, 720, 1280},      // under the cap: the full ratio
                      PixelsCase{540, 960, 2, 1080, 1920},     // exactly the app's screen
                      PixelsCase{600, 900, 3, 1080, 1620},     // the short side caps it
                      PixelsCase{960, 540, 3, 1920, 1080},     // a landscape window
                      PixelsCase{412, 915, 1, 412, 915},
                      PixelsCase{0, 0, 2, 2, 2}));  // no layout yet: one CSS pixel

}  // namespace
