// The page program: page.js fills the data folder from IndexedDB, then calls saude_page_start
// with the page's origin; from then on one turn of the app runs per animation frame. The DOM's
// pointer, wheel and arrow keys arrive here through html5.h; the history's back, the on-screen
// keyboard's text and window.saude's calls come from page.js through the saude_page_ functions.
#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "app/App.h"
#include "frontends/web-page/LatePackage.h"
#include "frontends/web-page/PageSettings.h"
#include "frontends/web-page/WebPage.h"

namespace {

constexpr const char* kCanvas = "#canvas";
constexpr const char* kAssets = "/assets";
constexpr const char* kDataFolder = "/dados";
constexpr const char* kPageSettings = "/page-settings.json";

std::unique_ptr<App> app;
std::unique_ptr<WebPage> page;
// The book scenes' package (books.data) comes after the menu is drawn.
std::unique_ptr<LatePackage> books;
std::string output;
std::string error;
double lastTime = 0;
bool keyboardShown = false;
// The touch that is the pointer: further fingers are not another pointer.
long touchId = -1;

void toConsole(engine::LogLevel level, std::string_view text) {
  const std::string line = engine::Log::formatLine(level, text);
  const int flags = level == engine::LogLevel::Error     ? EM_LOG_ERROR
                    : level == engine::LogLevel::Warning ? EM_LOG_WARN
                                                         : EM_LOG_INFO;
  emscripten_log(EM_LOG_CONSOLE | flags, "%s", line.c_str());
}

// The viewport's CSS pixels to the canvas's drawing buffer's (a release may come from outside
// the canvas, whose events are then the window's).
std::pair<float, float> toCanvas(long clientX, long clientY) {
  const double left = EM_ASM_DOUBLE({ return Module['canvas'].getBoundingClientRect().left; });
  const double top = EM_ASM_DOUBLE({ return Module['canvas'].getBoundingClientRect().top; });
  double cssWidth = 0;
  double cssHeight = 0;
  emscripten_get_element_css_size(kCanvas, &cssWidth, &cssHeight);
  const auto& canvas = page->canvas();
  const double sx = cssWidth > 0 ? canvas.width() / cssWidth : 1;
  const double sy = cssHeight > 0 ? canvas.height() / cssHeight : 1;
  return {static_cast<float>((clientX - left) * sx), static_cast<float>((clientY - top) * sy)};
}

void fitCanvas() {
  double cssWidth = 0;
  double cssHeight = 0;
  emscripten_get_element_css_size(kCanvas, &cssWidth, &cssHeight);
  const auto [width, height] =
      WebPage::canvasPixels(cssWidth, cssHeight, emscripten_get_device_pixel_ratio());
  if (width != page->canvas().width() || height != page->canvas().height())
    page->resize(width, height);
}

void tick() {
  const double now = emscripten_get_now();
  // A hidden tab gets no animation frames: its pause is not replayed as one huge step.
  const double delta = std::min(0.25, (now - lastTime) / 1000);
  lastTime = now;
  fitCanvas();
  const std::uint64_t before = page->framesPresented();
  page->turn(delta);
  books->poll();
  if (before == 0 && page->framesPresented() == 1) {
    EM_ASM({
      if (Module['saudeFirstFrame']) Module['saudeFirstFrame']();
    });
  }
  if (page->fieldFocused() != keyboardShown) {
    keyboardShown = !keyboardShown;
    EM_ASM(
        {
          if (Module['saudeKeyboard']) Module['saudeKeyboard']($0 != 0);
        },
        keyboardShown);
  }
}

EM_BOOL onTouch(int type, const EmscriptenTouchEvent* event, void*) {
  for (int i = 0; i < event->numTouches; ++i) {
    const auto& touch = event->touches[i];
    if (!touch.isChanged) continue;
    const auto [x, y] = toCanvas(touch.clientX, touch.clientY);
    if (type == EMSCRIPTEN_EVENT_TOUCHSTART && touchId < 0) {
      touchId = touch.identifier;
      page->pointerDown(x, y);
    } else if (touch.identifier != touchId) {
      continue;
    } else if (type == EMSCRIPTEN_EVENT_TOUCHMOVE) {
      page->pointerMove(x, y);
    } else if (type == EMSCRIPTEN_EVENT_TOUCHEND || type == EMSCRIPTEN_EVENT_TOUCHCANCEL) {
      touchId = -1;
      page->pointerUp(x, y);
    }
  }
  // Handled here: the browser then makes no mouse events of the touch, nor scrolls or zooms.
  return EM_TRUE;
}

EM_BOOL onMouse(int type, const EmscriptenMouseEvent* event, void*) {
  const auto [x, y] = toCanvas(event->clientX, event->clientY);
  switch (type) {
    case EMSCRIPTEN_EVENT_MOUSEDOWN:
      if (event->button == 0) page->pointerDown(x, y);
      if (event->button == 3) page->back();
      break;
    case EMSCRIPTEN_EVENT_MOUSEUP:
      if (event->button == 0) page->pointerUp(x, y);
      break;
    case EMSCRIPTEN_EVENT_MOUSEMOVE:
      page->pointerMove(x, y);
      break;
    default:
      return EM_FALSE;
  }
  return EM_TRUE;
}

EM_BOOL onWheel(int, const EmscriptenWheelEvent* event, void*) {
  // Lines or pages count as steps; pixels as a hundredth of one (a wheel's notch).
  const double steps = event->deltaMode == DOM_DELTA_PIXEL ? event->deltaY / 100 : event->deltaY;
  page->wheel(static_cast<float>(-steps));
  return EM_TRUE;
}

// The keys that are no text: typed text, Backspace and Enter come from the keyboard's input
// (page.js), so that the on-screen keyboard and a real one give them once.
EM_BOOL onKey(int, const EmscriptenKeyboardEvent* event, void*) {
  const std::string key = event->key;
  if (key == "Escape") {
    page->back();
  } else if (key == "ArrowLeft" || key == "ArrowDown") {
    page->step(false);
  } else if (key == "ArrowRight" || key == "ArrowUp") {
    page->step(true);
  } else {
    return EM_FALSE;
  }
  return EM_TRUE;
}

// The app's system events are printed as the console prints them; the app's quit (the back key
// on the menu) leaves the page as Android leaves the app, for the page before it.
void systemEvent(const std::string& event) {
  std::cout << "system: " << event << std::endl;
  if (event == "quit") {
    EM_ASM({
      if (Module['saudeQuit']) Module['saudeQuit']();
    });
  }
}

void listen() {
  emscripten_set_touchstart_callback(kCanvas, nullptr, EM_FALSE, onTouch);
  emscripten_set_touchmove_callback(kCanvas, nullptr, EM_FALSE, onTouch);
  emscripten_set_touchend_callback(kCanvas, nullptr, EM_FALSE, onTouch);
  emscripten_set_touchcancel_callback(kCanvas, nullptr, EM_FALSE, onTouch);
  emscripten_set_mousedown_callback(kCanvas, nullptr, EM_FALSE, onMouse);
  emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, onMouse);
  emscripten_set_mousemove_callback(kCanvas, nullptr, EM_FALSE, onMouse);
  emscripten_set_wheel_callback(kCanvas, nullptr, EM_FALSE, onWheel);
  emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, onKey);
}

}  // namespace

int main() {
  // Nothing yet: page.js starts the app once the data folder is filled.
  return 0;
}

extern "C" {

// Starts the app in the canvas with the page's origin for its servers; 0 when it started, else
// 2 with the reason in saude_page_error().
EMSCRIPTEN_KEEPALIVE int saude_page_start(const char* origin) {
  if (app) return 0;
  if (auto written =
          PageSettings::write(std::string(kAssets) + "/settings.json", origin, kPageSettings);
      !written) {
    error = written.error().message;
    return 2;
  }
  auto canvas = render::CanvasSurface::open(kCanvas);
  if (!canvas) {
    error = canvas.error().message;
    return 2;
  }
  // A page holds no key: the browser's speech client asks the page's origin for a session token
  // in its place (BrowserWebSocket). The voice screen still starts a session only when it has a
  // key, so it gets a stand-in that goes nowhere.
  setenv("SAUDE_SPEECH_APIKEY", "session-token-from-the-origin", 0);
  AppOptions options = WebPage::appOptions();
  options.assets = kAssets;
  options.settings = kPageSettings;
  options.dataDir = kDataFolder;
  auto started = App::create(options, systemEvent, toConsole);
  if (!started) {
    error = "error: " + started.error().message;
    return 2;
  }
  app = std::move(*started);
  (*canvas)->bind();
  auto renderer = render::SceneRenderer::create(app->engine());
  if (!renderer) {
    error = renderer.error().message;
    return 2;
  }
  page = std::make_unique<WebPage>(*app, std::move(*canvas), std::move(*renderer));
  books = std::make_unique<LatePackage>(
      app->engine(), std::string(kAssets) + "/Falas/DrSaude.mp3",
      std::vector<std::string>{"livros", "indiceLivro", "indiceLivroDigital"});
  listen();
  fitCanvas();
  lastTime = emscripten_get_now();
  emscripten_set_main_loop(tick, 0, false);
  return 0;
}

EMSCRIPTEN_KEEPALIVE void saude_page_back() {
  if (page) page->back();
}
EMSCRIPTEN_KEEPALIVE void saude_page_type(const char* text) {
  if (page) page->typed(text);
}
EMSCRIPTEN_KEEPALIVE void saude_page_backspace() {
  if (page) page->backspace();
}
EMSCRIPTEN_KEEPALIVE void saude_page_enter() {
  if (page) page->enter();
}

// 0 when the console's line ran, 2 when it failed (its error line in saude_page_error()); what
// it printed is in saude_page_output() either way.
EMSCRIPTEN_KEEPALIVE int saude_page_command(const char* line) {
  if (!page) {
    output.clear();
    error = "error: the app has not started";
    return 2;
  }
  auto printed = page->command(line);
  output = std::move(printed.out);
  error = printed.error.value_or("");
  return printed.error ? 2 : 0;
}
EMSCRIPTEN_KEEPALIVE double saude_page_frames() {
  return page ? static_cast<double>(page->framesPresented()) : 0;
}
EMSCRIPTEN_KEEPALIVE const char* saude_page_output() {
  return output.c_str();
}
EMSCRIPTEN_KEEPALIVE const char* saude_page_error() {
  return error.c_str();
}
}
