#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "platform/render/OffscreenSurface.h"
#include "platform/render/Painter.h"

// One offscreen context and painter for a whole suite: making them costs more than a test.
class RenderFixture : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    auto surface = render::OffscreenSurface::create(320, 240);
    ASSERT_TRUE(surface) << surface.error().message;
    surface_ = std::move(*surface);
    surface_->bind();
    auto painter = render::Painter::create(SAUDE_SOURCE_DIR "/assets/fonts");
    ASSERT_TRUE(painter) << painter.error().message;
    painter_ = std::move(*painter);
  }
  static void TearDownTestSuite() {
    painter_.reset();
    surface_.reset();
  }
  // Clears to the colour, runs draw between begin and end, and reads the picture back.
  template <class Draw>
  render::Image draw(Draw draw, engine::Color background = {1, 1, 1, 1}) {
    surface_->bind();
    glClearColor(background.r, background.g, background.b, background.a);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    painter_->begin(surface_->width(), surface_->height());
    draw(*painter_);
    painter_->end();
    surface_->present();
    return surface_->read();
  }

  static inline std::unique_ptr<render::OffscreenSurface> surface_;
  static inline std::unique_ptr<render::Painter> painter_;
};

// Pixels in the rectangle whose colour differs from the background by more than a little.
inline int inkIn(const render::Image& image, int x0, int y0, int x1, int y1,
                 const unsigned char background[3]) {
  int ink = 0;
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) {
      const auto* p = image.at(x, y);
      int diff = std::abs(p[0] - background[0]) + std::abs(p[1] - background[1]) +
                 std::abs(p[2] - background[2]);
      if (diff > 60) ++ink;
    }
  }
  return ink;
}
