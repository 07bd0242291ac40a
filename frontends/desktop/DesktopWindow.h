#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>

#include "app/AppOptions.h"
#include "platform/engine/Engine.h"
#include "platform/render/SceneRenderer.h"
#include "platform/render/WindowSurface.h"

// The app in a window: SDL events become the engine's input (the mouse and touch are the
// pointer, Escape and the mouse's back button are the back key, the arrow keys step a slider, typed
// text with its accents goes to the focused field, F11 toggles full screen), each frame gets the
// real time that passed, and a frame is drawn only when it would show something new. While nothing
// changes the loop slows down, so an idle window costs little.
//
//   DesktopWindow window(engine, std::move(surface), std::move(renderer));
//   window.run();
class DesktopWindow {
 public:
  // The run a person at the window gets: a phone-sized screen on the real clock, heard through
  // the speakers, listening to the microphone, links opened in the browser. The window stands in
  // for the phone, so it runs as Android and its back key is Android's.
  static AppOptions appOptions();

  DesktopWindow(engine::Engine& engine, std::unique_ptr<render::WindowSurface> surface,
                std::unique_ptr<render::SceneRenderer> renderer);

  // Runs until the window closes or the app quits.
  void run();
  // One turn of the loop with the given frame time: events, a frame, and a picture if needed.
  // False once the window was closed or the app quit.
  bool turn(double deltaSeconds);
  std::uint64_t framesPresented() const { return presented_; }

 private:
  bool handle(const SDL_Event& event);
  engine::Vector2 toScreen(int x, int y) const;
  void resized();

  engine::Engine& engine_;
  std::unique_ptr<render::WindowSurface> surface_;
  std::unique_ptr<render::SceneRenderer> renderer_;
  std::uint64_t lastDigest_ = 0;
  std::uint64_t presented_ = 0;
  bool minimised_ = false;
  bool mustDraw_ = true;
  int idleTurns_ = 0;
};
