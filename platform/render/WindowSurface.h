#pragma once

#include <SDL.h>

#include <memory>
#include <string>

#include "platform/engine/Result.h"
#include "platform/render/Surface.h"

namespace render {

// A resizable SDL2 window with a GLES 3.0 context; frames go to its back buffer and show on
// present(). Sizes are the drawable's pixels, which may differ from window units on a dense
// screen.
//
//   auto window = WindowSurface::open("Saúde", 540, 960);
//   if (!window) { std::cerr << window.error().message << "\n"; return 1; }
class WindowSurface : public Surface {
 public:
  // Fails with one line when there is no display or no GLES 3.0.
  static engine::Result<std::unique_ptr<WindowSurface>> open(const std::string& title, int width,
                                                             int height);
  ~WindowSurface() override;
  WindowSurface(const WindowSurface&) = delete;
  WindowSurface& operator=(const WindowSurface&) = delete;

  int width() const override;
  int height() const override;
  void bind() override;
  void present() override;

  SDL_Window* window() const { return window_; }
  void toggleFullScreen();
  void leaveFullScreen();
  // Window units to drawable pixels (1 unless the screen is dense).
  float pixelRatio() const;

 private:
  WindowSurface() = default;
  SDL_Window* window_ = nullptr;
  SDL_GLContext context_ = nullptr;
};

}  // namespace render
