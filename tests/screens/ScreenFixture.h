#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/render/OffscreenSurface.h"
#include "platform/render/SceneRenderer.h"
#include "tests/support/ConsoleHarness.h"

// A run of the app at a scene and screen size with the renderer drawing it offscreen.
struct ScreenRun {
  ScreenRun(const std::string& scene, int width, int height)
      : harness(options(scene, width, height)) {
    auto made = render::OffscreenSurface::create(width, height);
    if (!made) {
      ADD_FAILURE() << made.error().message;
      return;
    }
    surface = std::move(*made);
    surface->bind();
    auto created = render::SceneRenderer::create(harness.engine());
    if (!created) {
      ADD_FAILURE() << created.error().message;
      return;
    }
    renderer = std::move(*created);
  }
  static AppOptions options(const std::string& scene, int width, int height) {
    AppOptions o;
    o.scene = scene;
    o.screenWidth = width;
    o.screenHeight = height;
    return o;
  }
  render::FrameStats draw() { return renderer->draw(*surface); }
  render::Image picture() {
    draw();
    return surface->read();
  }

  ConsoleHarness harness;
  std::unique_ptr<render::OffscreenSurface> surface;
  std::unique_ptr<render::SceneRenderer> renderer;
};
