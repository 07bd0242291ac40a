/*
 * Drives the engine from an SDL window. run() measures the time since the last turn and calls
 * turn(), which empties SDL's queue through handle(), advances the engine by a frame and has the
 * renderer prepare the picture. The picture's digest is compared with that of the last one shown,
 * and only a new digest or mustDraw_ leads to a submit. Turns that show nothing new are counted in
 * idleTurns_, which run() reads to slow the loop down.
 */
#include "frontends/desktop/DesktopWindow.h"

#include <algorithm>

namespace {

using Event = engine::Input::Event;
using Kind = engine::Input::EventKind;

// Turns without anything new before the loop waits for events instead of polling, and how
// long it then waits (timers and animations still advance at that pace).
constexpr int kIdleTurns = 30;
// At 50 ms a quiet window still gets about 20 turns a second.
constexpr int kIdleWaitMs = 50;

}  // namespace

AppOptions DesktopWindow::appOptions() {
  AppOptions options;
  options.platform = engine::RuntimePlatform::Android;
  options.screenWidth = 540;
  options.screenHeight = 960;
  options.realTime = true;
  options.openUrls = true;
  options.audio = AppOptions::Audio::Device;
  options.microphone = AppOptions::Microphone::Device;
  options.speech = AppOptions::Speech::Service;
  return options;
}

DesktopWindow::DesktopWindow(engine::Engine& engine, std::unique_ptr<render::WindowSurface> surface,
                             std::unique_ptr<render::SceneRenderer> renderer)
    : engine_(engine), surface_(std::move(surface)), renderer_(std::move(renderer)) {
  // The engine takes the surface's own size here, which may differ from the size in the options.
  resized();
  // SDL sends SDL_TEXTINPUT only while text input is on.
  SDL_StartTextInput();
}

void DesktopWindow::run() {
  Uint64 last = SDL_GetPerformanceCounter();
  const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
  for (;;) {
    // An event ends the wait early. Given a null pointer, SDL leaves that event in the queue, so
    // turn() still gets it from its poll.
    if (idleTurns_ >= kIdleTurns || minimised_) SDL_WaitEventTimeout(nullptr, kIdleWaitMs);
    const Uint64 now = SDL_GetPerformanceCounter();
    // A long stall (a dragged window, a debugger) is not replayed as one huge step.
    const double delta = std::min(0.25, static_cast<double>(now - last) / frequency);
    last = now;
    if (!turn(delta)) return;
  }
}

bool DesktopWindow::turn(double deltaSeconds) {
  SDL_Event event;
  bool input = false;
  // Any event counts as input, even one that handle() ignores. A quit returns at once, without
  // another engine frame.
  while (SDL_PollEvent(&event)) {
    if (!handle(event)) return false;
    input = true;
  }
  engine_.frame(deltaSeconds);
  if (engine_.quitRequested()) return false;
  // The engine has had its frame by now, so its time goes on while the window is minimised; only
  // the picture is skipped.
  if (minimised_) return true;
  const auto& stats = renderer_->prepare(surface_->width(), surface_->height());
  if (stats.digest == lastDigest_ && !mustDraw_) {
    // Only unbroken quiet adds up: an event sets the count back to 0 even when the picture stays
    // the same.
    idleTurns_ = input ? 0 : idleTurns_ + 1;
    return true;
  }
  renderer_->submit(*surface_);
  lastDigest_ = stats.digest;
  mustDraw_ = false;
  idleTurns_ = 0;
  ++presented_;
  return true;
}

// SDL gives mouse positions in window units, while the engine's screen is measured in surface
// pixels: at a pixel ratio of 2, (100, 50) becomes (200, 100).
engine::Vector2 DesktopWindow::toScreen(int x, int y) const {
  const float ratio = surface_->pixelRatio();
  return {static_cast<float>(x) * ratio, static_cast<float>(y) * ratio};
}

void DesktopWindow::resized() {
  engine_.setScreenSize(surface_->width(), surface_->height());
  mustDraw_ = true;
}

bool DesktopWindow::handle(const SDL_Event& event) {
  engine::Input& input = engine_.input();
  switch (event.type) {
    case SDL_QUIT:
      return false;
    case SDL_WINDOWEVENT:
      switch (event.window.event) {
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN:
          minimised_ = true;
          break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SHOWN:
          minimised_ = false;
          // The digest may be the same as before the window was hidden, so the redraw has to be
          // forced.
          mustDraw_ = true;
          break;
        // SDL sends this for a change of size made by the user or by a call, so the engine's
        // screen size follows both.
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          resized();
          break;
        case SDL_WINDOWEVENT_EXPOSED:
          mustDraw_ = true;
          break;
        default:
          break;
      }
      break;
    // Touches reach us as mouse events too (SDL's default), so the mouse alone is the pointer.
    case SDL_MOUSEBUTTONDOWN:
      if (event.button.button == SDL_BUTTON_LEFT) {
        input.queue(Event(Kind::PointerDown, toScreen(event.button.x, event.button.y)));
      } else if (event.button.button == SDL_BUTTON_X1) {
        input.queue(Event(Kind::BackKey));
      }
      break;
    case SDL_MOUSEBUTTONUP:
      if (event.button.button == SDL_BUTTON_LEFT) {
        input.queue(Event(Kind::PointerUp, toScreen(event.button.x, event.button.y)));
      }
      break;
    case SDL_MOUSEMOTION:
      input.queue(Event(Kind::PointerMove, toScreen(event.motion.x, event.motion.y)));
      break;
    case SDL_MOUSEWHEEL:
      input.queue(Event::scrolled(static_cast<float>(event.wheel.y)));
      break;
    case SDL_TEXTINPUT:
      input.queue(Event::typed(event.text.text));
      break;
    case SDL_KEYDOWN:
      switch (event.key.keysym.sym) {
        case SDLK_ESCAPE:
        case SDLK_AC_BACK:
          input.queue(Event(Kind::BackKey));
          break;
        case SDLK_F11:
          surface_->toggleFullScreen();
          break;
        // Backspace produces no SDL_TEXTINPUT, so it is queued from the key itself.
        case SDLK_BACKSPACE:
          input.queue(Event(Kind::Backspace));
          break;
        case SDLK_LEFT:
        case SDLK_DOWN:
          input.queue(Event(Kind::StepDown));
          break;
        case SDLK_RIGHT:
        case SDLK_UP:
          input.queue(Event(Kind::StepUp));
          break;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
          input.queue(Event(Kind::Enter));
          break;
        case SDLK_TAB:
          input.queue(Event((event.key.keysym.mod & KMOD_SHIFT) != 0 ? Kind::FocusPrevious
                                                                     : Kind::FocusNext));
          break;
        case SDLK_SPACE:
          input.queue(Event(Kind::Space));
          break;
        default:
          break;
      }
      break;
    default:
      break;
  }
  return true;
}
