#pragma once

#include <EGL/egl.h>
#include <GLES3/gl3.h>

#include <memory>

#include "platform/engine/Result.h"
#include "platform/render/Image.h"
#include "platform/render/Surface.h"

namespace render {

// A GLES 3.0 context with no display (EGL's surfaceless platform) drawing into a framebuffer
// object of a fixed size; what was drawn is read back as a picture. Tests and `snap` use it.
//
//   auto surface = OffscreenSurface::create(540, 960);
//   if (!surface) { log(surface.error().message); return; }
//   ... draw ...; Image picture = (*surface)->read();
class OffscreenSurface : public Surface {
 public:
  static engine::Result<std::unique_ptr<OffscreenSurface>> create(int width, int height);
  ~OffscreenSurface() override;
  OffscreenSurface(const OffscreenSurface&) = delete;
  OffscreenSurface& operator=(const OffscreenSurface&) = delete;

  int width() const override { return width_; }
  int height() const override { return height_; }
  void bind() override;
  void present() override { glFinish(); }
  // Keeps the context; the framebuffer takes the new size (its content is lost).
  void resize(int width, int height);
  Image read();

 private:
  OffscreenSurface() = default;
  engine::Result<void> setUp(int width, int height);
  void allocate();

  EGLDisplay display_ = EGL_NO_DISPLAY;
  EGLContext context_ = EGL_NO_CONTEXT;
  GLuint framebuffer_ = 0;
  GLuint color_ = 0;
  GLuint depth_ = 0;
  int width_ = 0;
  int height_ = 0;
};

}  // namespace render
