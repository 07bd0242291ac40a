/*
 * Runs the app on a canvas, one turn per call. The input methods all go through queue(), which
 * hands the event to the engine and sets input_, so that the next turn() leaves the idle state.
 * turn() always advances the engine, then prepares a picture and submits it only if its digest is
 * new or mustDraw_ is set. A Console writing into out_ and err_ lets the page run text commands,
 * whose output command() collects.
 */
#include "frontends/web-page/WebPage.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/InputField.h"
#include "platform/engine/RectTransform.h"
#include "platform/engine/SceneObject.h"

namespace {

using Event = engine::Input::Event;
using Kind = engine::Input::EventKind;

// Turns without anything new before the picture is worked out only every few animation frames
// (the engine's frame still runs each one, so the clock and the sound move smoothly).
constexpr int kIdleTurns = 30;
// At 60 animation frames a second, an idle page works out its picture 20 times a second.
constexpr int kIdleEvery = 3;
// The screen the app is laid out for, and the most pixels a canvas gets.
constexpr double kLongSide = 1920;
constexpr double kShortSide = 1080;

}  // namespace

AppOptions WebPage::appOptions() {
  AppOptions options;
  options.platform = engine::RuntimePlatform::Android;
  options.realTime = true;
  options.openUrls = true;
  options.audio = AppOptions::Audio::Device;
  options.microphone = AppOptions::Microphone::Device;
  // A webcam's name: the browser's rear camera (platform/web/BrowserCamera).
  options.camera = "0";
  options.speech = AppOptions::Speech::Service;
  return options;
}

// The smallest of three ratios wins, which keeps the proportions: 360 by 800 at a ratio of 3 is
// held to 1920 / 800 = 2.4 and gives 864 by 1920. Sizes are raised to at least 1 first, so a
// canvas without a size causes no division by zero.
std::pair<int, int> WebPage::canvasPixels(double cssWidth, double cssHeight, double pixelRatio) {
  cssWidth = std::max(1.0, cssWidth);
  cssHeight = std::max(1.0, cssHeight);
  const double longSide = std::max(cssWidth, cssHeight);
  const double shortSide = std::min(cssWidth, cssHeight);
  const double ratio =
      std::min({std::max(pixelRatio, 0.1), kLongSide / longSide, kShortSide / shortSide});
  return {std::max(1, static_cast<int>(std::lround(cssWidth * ratio))),
          std::max(1, static_cast<int>(std::lround(cssHeight * ratio)))};
}

WebPage::WebPage(App& app, std::unique_ptr<render::CanvasSurface> canvas,
                 std::unique_ptr<render::SceneRenderer> renderer)
    : app_(app),
      canvas_(std::move(canvas)),
      renderer_(std::move(renderer)),
      console_(app, out_, err_) {
  // A button's rectangle on the canvas, in canvas pixels, for the browser tests to tap.
  console_.addCommand("rect", [this](std::string_view name) -> engine::Result<void> {
    auto& engine = app_.engine();
    // Positions are brought up to date before they are read, as a command can run between two
    // frames. The command captures this, so the page has to stay at its address.
    engine.layout().update();
    const engine::SceneObject* object = engine.find(name);
    if (!object || !engine.layout().placed(object)) {
      return engine::Error{"no shown object " + std::string(name)};
    }
    const auto* rect = object->getComponent<engine::RectTransform>();
    if (!rect) return engine::Error{std::string(name) + " has no rectangle"};
    const engine::Rect& r = rect->screenRect();
    out_ << r.x << " " << r.y << " " << r.width << " " << r.height << "\n";
    return {};
  });
  resize(canvas_->width(), canvas_->height());
}

void WebPage::resize(int width, int height) {
  canvas_->resize(width, height);
  // The engine gets the size the canvas reports, not the one asked for, so that layout and picture
  // agree.
  app_.engine().setScreenSize(canvas_->width(), canvas_->height());
  mustDraw_ = true;
}

void WebPage::turn(double deltaSeconds) {
  // Taken and cleared before the frame, so that each input wakes the page for one turn.
  const bool input = input_;
  input_ = false;
  app_.engine().frame(deltaSeconds);
  if (input) idleTurns_ = 0;
  const bool idle = idleTurns_ >= kIdleTurns;
  // skippedTurns_ advances only when the page is idle and no redraw is due. Every third such turn
  // goes on to prepare a picture, which is how an animation that starts without input is noticed.
  if (idle && !mustDraw_ && ++skippedTurns_ % kIdleEvery != 0) return;
  canvas_->bind();
  const auto& stats = renderer_->prepare(canvas_->width(), canvas_->height());
  if (stats.digest == lastDigest_ && !mustDraw_) {
    if (!idle) ++idleTurns_;
    return;
  }
  renderer_->submit(*canvas_);
  lastDigest_ = stats.digest;
  mustDraw_ = false;
  // A new picture ends the idle state, so the following turns are checked one by one again.
  idleTurns_ = 0;
  ++presented_;
}

void WebPage::queue(engine::Input::Event event) {
  app_.engine().input().queue(std::move(event));
  input_ = true;
}

void WebPage::pointerDown(float x, float y) {
  queue(Event(Kind::PointerDown, {x, y}));
}
void WebPage::pointerMove(float x, float y) {
  queue(Event(Kind::PointerMove, {x, y}));
}
void WebPage::pointerUp(float x, float y) {
  queue(Event(Kind::PointerUp, {x, y}));
}
void WebPage::wheel(float steps) {
  queue(Event::scrolled(steps));
}
void WebPage::back() {
  queue(Event(Kind::BackKey));
}
void WebPage::typed(std::string text) {
  queue(Event::typed(std::move(text)));
}
void WebPage::backspace() {
  queue(Event(Kind::Backspace));
}
void WebPage::enter() {
  queue(Event(Kind::Enter));
}
void WebPage::step(bool up) {
  queue(Event(up ? Kind::StepUp : Kind::StepDown));
}

// A selected field that is no longer placed in the layout does not count, so the keyboard does not
// stay up for it.
bool WebPage::fieldFocused() const {
  const engine::Engine& engine = app_.engine();
  const engine::SceneObject* selected = engine.selected();
  return selected && engine.layout().placed(selected) &&
         selected->getComponent<engine::InputField>() != nullptr;
}

WebPage::Printed WebPage::command(std::string_view line) {
  Printed printed;
  if (auto done = console_.execute(line); !done) printed.error = "error: " + done.error().message;
  // Normal output comes first and error output after it, whatever order they were printed in. Both
  // streams are then emptied, or the next command would return this text again.
  printed.out = out_.str() + err_.str();
  out_.str({});
  err_.str({});
  // A command may change the screen without any input event, so the next turn draws even when
  // idle.
  mustDraw_ = true;
  return printed;
}
