/*
 * Creates a WebGL2 context on a canvas element and keeps the drawing size that bind() uses for the
 * viewport. A surface comes only from open(), and its destructor destroys the context.
 */
#include "platform/web/CanvasSurface.h"

#include <GLES3/gl3.h>

#include <algorithm>

namespace render {

engine::Result<std::unique_ptr<CanvasSurface>> CanvasSurface::open(const std::string& selector) {
  std::unique_ptr<CanvasSurface> surface(new CanvasSurface(selector));
  EmscriptenWebGLContextAttributes attributes;
  emscripten_webgl_init_context_attributes(&attributes);
  attributes.majorVersion = 2;
  attributes.minorVersion = 0;
  attributes.alpha = EM_FALSE;
  attributes.depth = EM_TRUE;
  attributes.antialias = EM_FALSE;
  // Only frames that change are drawn: the browser keeps showing the last one meanwhile.
  attributes.preserveDrawingBuffer = EM_FALSE;
  surface->context_ = emscripten_webgl_create_context(selector.c_str(), &attributes);
  // Failure gives a zero or negative handle, so the destructor of this half-made surface destroys
  // nothing.
  if (surface->context_ <= 0) {
    return engine::Error{"no WebGL2 on the canvas " + selector + " (error " +
                         std::to_string(surface->context_) + ")"};
  }
  int width = 0;
  int height = 0;
  emscripten_get_canvas_element_size(selector.c_str(), &width, &height);
  surface->width_ = std::max(1, width);
  surface->height_ = std::max(1, height);
  return surface;
}

CanvasSurface::~CanvasSurface() {
  if (context_ > 0) emscripten_webgl_destroy_context(context_);
}

void CanvasSurface::bind() {
  emscripten_webgl_make_context_current(context_);
  // Framebuffer 0 is the canvas itself.
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, width_, height_);
}

// The viewport keeps its old size until the next bind(). Setting a canvas's size also clears it,
// so a redraw must follow. A 0 by 600 request becomes 1 by 600.
void CanvasSurface::resize(int width, int height) {
  width_ = std::max(1, width);
  height_ = std::max(1, height);
  emscripten_set_canvas_element_size(selector_.c_str(), width_, height_);
}

}  // namespace render
