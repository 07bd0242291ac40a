#pragma once

#include <emscripten/html5.h>

#include <memory>
#include <string>

#include "platform/engine/Result.h"
#include "platform/render/Surface.h"

namespace render {

// The page's canvas with a WebGL2 context (GLES 3.0 to the renderer). Its size is the canvas's
// drawing buffer in pixels, which the page sets from the canvas's CSS size and the device's
// pixel ratio (resize). The browser shows what was drawn once the animation frame returns, so
// present() has nothing to swap.
//
//   auto canvas = CanvasSurface::open("#canvas");
//   if (!canvas) { log(canvas.error().message); return; }
//   (*canvas)->resize(864, 1920);
class CanvasSurface : public Surface {
 public:
  // Fails with one line when the element is missing or the browser gives no WebGL2.
  static engine::Result<std::unique_ptr<CanvasSurface>> open(const std::string& selector);
  ~CanvasSurface() override;
  CanvasSurface(const CanvasSurface&) = delete;
  CanvasSurface& operator=(const CanvasSurface&) = delete;

  int width() const override { return width_; }
  int height() const override { return height_; }
  void bind() override;
  void present() override {}
  // Sets the drawing buffer's size in pixels (at least 1 by 1).
  void resize(int width, int height);
  const std::string& selector() const { return selector_; }

 private:
  explicit CanvasSurface(std::string selector) : selector_(std::move(selector)) {}

  std::string selector_;
  EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context_ = 0;
  int width_ = 1;
  int height_ = 1;
};

}  // namespace render
