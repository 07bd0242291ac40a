#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>

#include "app/App.h"
#include "frontends/console/Console.h"
#include "platform/render/SceneRenderer.h"
#include "platform/web/CanvasSurface.h"

// The app in the page: one turn of the loop per animation frame, the page's input queued as the
// engine's (touch and mouse as the pointer in canvas pixels, the browser's back as the back key,
// the on-screen keyboard's text for the focused field), and a frame drawn only when it would
// show something new. While nothing changes the engine runs every few animation frames only, so
// an idle page costs little, as the desktop's idle window does.
//
//   WebPage page(app, std::move(canvas), std::move(renderer));
//   page.resize(864, 1920);
//   page.turn(1.0 / 60);   // from each requestAnimationFrame
class WebPage {
 public:
  // The run a person at the phone gets: the real clock, sound through Web Audio, the microphone,
  // the speech service, links opened by the page, and Android's back key.
  static AppOptions appOptions();
  // The canvas's size in pixels for its CSS size and the device's pixel ratio: the ratio is
  // lowered until the canvas is no larger than 1080 by 1920 (or 1920 by 1080), the screen the
  // app is laid out for, since every pixel more costs frame time and shows nothing finer.
  static std::pair<int, int> canvasPixels(double cssWidth, double cssHeight, double pixelRatio);

  WebPage(App& app, std::unique_ptr<render::CanvasSurface> canvas,
          std::unique_ptr<render::SceneRenderer> renderer);

  // One turn: the engine's frame (unless idle), and a picture if it changed.
  void turn(double deltaSeconds);
  void resize(int width, int height);

  // Pointer events at canvas pixels.
  void pointerDown(float x, float y);
  void pointerMove(float x, float y);
  void pointerUp(float x, float y);
  void wheel(float steps);
  void back();
  void typed(std::string text);
  void backspace();
  void enter();
  void step(bool up);

  // Whether an input field holds the selection (the page shows the on-screen keyboard).
  bool fieldFocused() const;
  // What the console prints for the line, and its error line when it failed.
  struct Printed {
    std::string out;
    std::optional<std::string> error;
  };
  Printed command(std::string_view line);

  std::uint64_t framesPresented() const { return presented_; }
  const render::CanvasSurface& canvas() const { return *canvas_; }

 private:
  void queue(engine::Input::Event event);

  App& app_;
  std::unique_ptr<render::CanvasSurface> canvas_;
  std::unique_ptr<render::SceneRenderer> renderer_;
  std::ostringstream out_;
  std::ostringstream err_;
  Console console_;
  std::uint64_t lastDigest_ = 0;
  std::uint64_t presented_ = 0;
  bool mustDraw_ = true;
  bool input_ = false;
  int idleTurns_ = 0;
  int skippedTurns_ = 0;
};
