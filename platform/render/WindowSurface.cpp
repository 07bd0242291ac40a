/*
 * Opens an SDL window with a GLES context and presents frames by swapping its buffers. Opening
 * goes in a fixed order: video subsystem, context attributes, window, context, swap interval;
 * destruction undoes it backwards. Drawing sizes are asked from SDL each time, so a resized window
 * is picked up at the next bind().
 */
#include "platform/render/WindowSurface.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <cstdlib>

namespace render {

engine::Result<std::unique_ptr<WindowSurface>> WindowSurface::open(const std::string& title,
                                                                   int width, int height) {
  // Without a display SDL falls back to drivers that draw nowhere; say so instead.
  const bool displayNamed =
      std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY") || std::getenv("SDL_VIDEODRIVER");
  if (!displayNamed) return engine::Error{"no display: neither DISPLAY nor WAYLAND_DISPLAY is set"};
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    return engine::Error{std::string("no display: ") + SDL_GetError()};
  }
  // Created only once the subsystem has started, so that each later early return runs the
  // destructor and balances the initialisation.
  std::unique_ptr<WindowSurface> surface(new WindowSurface());
  // The hint and attributes take effect when the window and context are created, so they must come
  // first.
  SDL_SetHint(SDL_HINT_OPENGL_ES_DRIVER, "1");
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  surface->window_ =
      SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                       SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!surface->window_) return engine::Error{std::string("no window: ") + SDL_GetError()};
  SDL_SetWindowMinimumSize(surface->window_, 160, 240);
  surface->context_ = SDL_GL_CreateContext(surface->window_);
  if (!surface->context_) return engine::Error{std::string("no GLES 3.0: ") + SDL_GetError()};
  // Wait for the display's refresh, so that a frame costs no more than it shows.
  SDL_GL_SetSwapInterval(1);
  return surface;
}

WindowSurface::~WindowSurface() {
  // Either handle may still be null if opening stopped halfway. The context goes before the window
  // it was made for.
  if (context_) SDL_GL_DeleteContext(context_);
  if (window_) SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

int WindowSurface::width() const {
  int w = 0;
  int h = 0;
  SDL_GL_GetDrawableSize(window_, &w, &h);
  // Never 0, so that callers can divide by it.
  return std::max(1, w);
}

int WindowSurface::height() const {
  int w = 0;
  int h = 0;
  SDL_GL_GetDrawableSize(window_, &w, &h);
  return std::max(1, h);
}

void WindowSurface::bind() {
  SDL_GL_MakeCurrent(window_, context_);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  // Set on every bind, as the drawable may have changed size since the last frame.
  glViewport(0, 0, width(), height());
}

void WindowSurface::present() {
  SDL_GL_SwapWindow(window_);
}

void WindowSurface::toggleFullScreen() {
  // This mask includes SDL's plain full-screen bit, so either kind of full screen counts as full.
  const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
  SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

void WindowSurface::leaveFullScreen() {
  SDL_SetWindowFullscreen(window_, 0);
}

float WindowSurface::pixelRatio() const {
  int units = 0;
  int h = 0;
  SDL_GetWindowSize(window_, &units, &h);
  // A drawable 1080 pixels wide in a window of 540 units gives 2; a window without width gives 1
  // instead of dividing by zero.
  return units > 0 ? static_cast<float>(width()) / static_cast<float>(units) : 1.0f;
}

}  // namespace render
