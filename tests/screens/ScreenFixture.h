/*
 * Joins an engine to an offscreen surface and a renderer, once for an app run driven by scripts
 * and once for the widget gallery. The constructors record a failure and return early, because a
 * constructor cannot hold a fatal assertion; renderer is then still null, and a test has to assert
 * it before calling draw. Drawing always goes to the run's own surface, from which the picture is
 * read afterwards.
 */
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/render/OffscreenSurface.h"
#include "platform/render/SceneRenderer.h"
#include "tests/screens/WidgetGallery.h"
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
  // Static because the initialiser list calls it to build harness, before any member exists.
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

  // Members are destroyed from the last to the first: the renderer goes before the surface, and
  // both before the harness that owns the engine the renderer was created with.
  ConsoleHarness harness;
  std::unique_ptr<render::OffscreenSurface> surface;
  std::unique_ptr<render::SceneRenderer> renderer;
};

// The widget gallery, filled, with the renderer drawing it offscreen at 540x960 after one frame.
struct GalleryRun {
  GalleryRun() {
    g.fill();
    auto made = render::OffscreenSurface::create(540, 960);
    if (!made) {
      ADD_FAILURE() << made.error().message;
      return;
    }
    surface = std::move(*made);
    surface->bind();
    auto created = render::SceneRenderer::create(g.engine);
    if (!created) {
      ADD_FAILURE() << created.error().message;
      return;
    }
    renderer = std::move(*created);
    // Runs after fill so that the widgets have been laid out before a test draws or asks for a
    // rectangle.
    g.engine.frame(1.0 / 60);
  }
  render::FrameStats draw() { return renderer->draw(*surface); }

  Gallery g;
  std::unique_ptr<render::OffscreenSurface> surface;
  std::unique_ptr<render::SceneRenderer> renderer;
};
