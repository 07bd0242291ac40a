/*
 * Sets up an OpenGL ES 3.0 context through EGL without a window and gives it a framebuffer object
 * to draw into, made of an RGBA8 colour and a 24-bit depth renderbuffer. After creation, callers
 * bind, draw and read the pixels back as an image. Binding makes the context current as well as
 * the framebuffer, so it has to come before drawing whenever another context may have been
 * current. A setup step that fails ends creation with an error, and the destructor releases
 * whatever was made by then.
 */
#include "platform/render/OffscreenSurface.h"

#include <EGL/eglext.h>

#include <algorithm>
#include <string>

namespace render {

namespace {

// Call this straight after the failing EGL function: eglGetError returns the state of the most
// recent EGL call and resets it.
std::string eglFault(const char* what) {
  char code[16];
  std::snprintf(code, sizeof code, "0x%04X", static_cast<unsigned>(eglGetError()));
  return std::string("no GL: ") + what + " failed (EGL error " + code + ")";
}

// The entry point belongs to an EGL extension, so it is looked up at run time. Without it the
// result is EGL_NO_DISPLAY, which setUp turns into an error.
EGLDisplay surfacelessDisplay() {
  auto getPlatformDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(
      eglGetProcAddress("eglGetPlatformDisplayEXT"));
  if (!getPlatformDisplay) return EGL_NO_DISPLAY;
  // The default display, a null pointer (the browser build's EGL types it as an int, which the
  // pointer parameter does not take).
  return getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, nullptr, nullptr);
}

}  // namespace

engine::Result<std::unique_ptr<OffscreenSurface>> OffscreenSurface::create(int width, int height) {
  std::unique_ptr<OffscreenSurface> surface(new OffscreenSurface());
  // If this fails, the unique_ptr destroys the half-built surface on return, so the destructor
  // must cope with any stage of setUp.
  ENGINE_TRY(surface->setUp(width, height));
  return surface;
}

engine::Result<void> OffscreenSurface::setUp(int width, int height) {
  display_ = surfacelessDisplay();
  if (display_ == EGL_NO_DISPLAY) return engine::Error{"no GL: EGL has no surfaceless platform"};
  if (!eglInitialize(display_, nullptr, nullptr)) {
    // Clearing the handle makes the destructor return early, since nothing exists yet on a display
    // that did not initialise.
    display_ = EGL_NO_DISPLAY;
    return engine::Error{eglFault("eglInitialize")};
  }
  if (!eglBindAPI(EGL_OPENGL_ES_API)) return engine::Error{eglFault("eglBindAPI")};
  // The surface type is set to 0 because EGL otherwise asks for window-capable configurations,
  // which a surfaceless platform need not offer.
  const EGLint configAttributes[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_ES3_BIT, EGL_SURFACE_TYPE, 0,
                                     EGL_NONE};
  EGLConfig config = nullptr;
  EGLint count = 0;
  if (!eglChooseConfig(display_, configAttributes, &config, 1, &count) || count == 0) {
    return engine::Error{eglFault("choosing a GLES 3.0 configuration")};
  }
  const EGLint contextAttributes[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 0,
                                      EGL_NONE};
  context_ = eglCreateContext(display_, config, EGL_NO_CONTEXT, contextAttributes);
  if (context_ == EGL_NO_CONTEXT) return engine::Error{eglFault("creating a GLES 3.0 context")};
  if (!eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, context_)) {
    return engine::Error{eglFault("eglMakeCurrent without a surface")};
  }
  // A zero or negative size becomes 1, so the renderbuffers always have some storage.
  width_ = std::max(1, width);
  height_ = std::max(1, height);
  glGenFramebuffers(1, &framebuffer_);
  glGenRenderbuffers(1, &color_);
  glGenRenderbuffers(1, &depth_);
  allocate();
  // This checks our own framebuffer because allocate leaves it bound.
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
    return engine::Error{"no GL: the offscreen framebuffer is incomplete"};
  }
  return {};
}

void OffscreenSurface::allocate() {
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
  glBindRenderbuffer(GL_RENDERBUFFER, color_);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width_, height_);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color_);
  glBindRenderbuffer(GL_RENDERBUFFER, depth_);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width_, height_);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
}

OffscreenSurface::~OffscreenSurface() {
  if (display_ == EGL_NO_DISPLAY) return;
  if (context_ != EGL_NO_CONTEXT) {
    // GL deletes act on the current context, so ours must be current before its objects go.
    eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, context_);
    glDeleteRenderbuffers(1, &depth_);
    glDeleteRenderbuffers(1, &color_);
    glDeleteFramebuffers(1, &framebuffer_);
    eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    eglDestroyContext(display_, context_);
  }
  // The display is one per process and stays initialised until the process ends: terminating
  // it unloads the driver, whose allocations the leak checker would then report nameless.
}

void OffscreenSurface::bind() {
  eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, context_);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
  glViewport(0, 0, width_, height_);
}

void OffscreenSurface::resize(int width, int height) {
  width_ = std::max(1, width);
  height_ = std::max(1, height);
  // The size is stored first because bind sets the viewport from it, and bind precedes allocate
  // because the storage calls need this context current.
  bind();
  allocate();
}

Image OffscreenSurface::read() {
  bind();
  Image picture(width_, height_);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, picture.data());
  // glReadPixels delivers the bottom row first; flipping puts the top row first.
  picture.flipRows();
  return picture;
}

}  // namespace render
