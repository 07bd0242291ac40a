/*
 * Builds the whole app with silent audio and scripted microphone and speech, shows it in an SDL
 * window and feeds that window synthetic key and mouse events. An event goes into SDL's queue,
 * DesktopWindow::turn takes it in and runs the app, and the tests then read the active scene, the
 * widgets or the events the app reported. The fixture owns the app and the window, and the window
 * must go before the app whose engine it uses.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "app/App.h"
#include "core/SharedState.h"
#include "frontends/desktop/DesktopWindow.h"
#include "platform/engine/InputField.h"
#include "platform/engine/Label.h"
#include "platform/engine/RectTransform.h"
#include "platform/engine/Slider.h"
#include "tests/support/TempFolder.h"

// The app itself in a real window, set up as the window program sets it up, driven by the
// events SDL would deliver.
namespace {

// Time step given to each turn, so the app's time does not hang on how fast the test runs.
constexpr double kFrame = 1.0 / 60;

class AppWindowTest : public testing::Test {
 protected:
  void SetUp() override {
    // The shared state outlives a single app, so it is cleared before each test builds a new one.
    shared_state::reset();
    AppOptions options = DesktopWindow::appOptions();
    options.assets = SAUDE_SOURCE_DIR "/assets";
    options.dataDir = data.path();
    options.scene = "principal";
    options.locale = "pt-BR";
    // No sound card, microphone or speech service on the test machine; and no browser.
    options.audio = AppOptions::Audio::Silent;
    options.microphone = AppOptions::Microphone::Scripted;
    options.speech = AppOptions::Speech::Scripted;
    options.openUrls = false;
    auto surface = render::WindowSurface::open("Saúde da Família", 540, 960);
    ASSERT_TRUE(surface) << surface.error().message;
    (*surface)->bind();
    // The callback stores into this fixture's events, which is declared before app and so outlives
    // it.
    auto created = App::create(
        options, [this](const std::string& event) { events.push_back(event); },
        [](engine::LogLevel, std::string_view) {});
    ASSERT_TRUE(created) << created.error().message;
    app = std::move(*created);
    auto renderer = render::SceneRenderer::create(app->engine());
    ASSERT_TRUE(renderer) << renderer.error().message;
    // The window takes over the surface and the renderer but only refers to the engine, which
    // stays with app.
    window =
        std::make_unique<DesktopWindow>(app->engine(), std::move(*surface), std::move(*renderer));
    turns(2);
  }
  void TearDown() override {
    // The window refers to the app's engine, so it is destroyed first.
    window.reset();
    app.reset();
  }
  // A turn that returns false means the app wants to end, which fails the test here; a test that
  // expects the end must call window->turn itself.
  void turns(int count) {
    for (int i = 0; i < count; ++i)
      ASSERT_TRUE(window->turn(kFrame));
  }
  // Queues the event and runs three turns, so its effects can be read as soon as this returns.
  void push(SDL_Event event) {
    SDL_PushEvent(&event);
    turns(3);
  }
  static SDL_Event keyDown(SDL_Keycode code) {
    SDL_Event event{};
    event.key.type = SDL_KEYDOWN;
    event.key.state = SDL_PRESSED;
    event.key.keysym.sym = code;
    return event;
  }
  // The position is the middle of the 540 by 960 window; a caller may overwrite it before pushing.
  static SDL_Event mouseButton(Uint8 button) {
    SDL_Event event{};
    event.button.type = SDL_MOUSEBUTTONDOWN;
    event.button.button = button;
    event.button.state = SDL_PRESSED;
    event.button.x = 270;
    event.button.y = 480;
    return event;
  }
  const std::string& scene() { return app->engine().activeSceneName(); }

  // Declared before app, so the folder is removed only after the app that uses it has gone.
  TempFolder data{"saude-app-window-"};
  std::vector<std::string> events;
  std::unique_ptr<App> app;
  std::unique_ptr<DesktopWindow> window;
};

TEST_F(AppWindowTest, EscapeIsThePhonesBackKey) {
  ASSERT_EQ(scene(), "principal");
  push(keyDown(SDLK_ESCAPE));
  EXPECT_EQ(scene(), "principal_2");
  // From the root menu the back key leaves the app, as on the phone.
  SDL_Event escape = keyDown(SDLK_ESCAPE);
  // push() would fail on the turn that returns false, so the event is queued by hand and the turns
  // are run here, ten at most.
  SDL_PushEvent(&escape);
  bool running = true;
  for (int i = 0; i < 10 && running; ++i)
    running = window->turn(kFrame);
  EXPECT_FALSE(running);
  EXPECT_NE(std::find(events.begin(), events.end(), "quit"), events.end());
}

TEST_F(AppWindowTest, TheMousesBackButtonIsTheBackKeyAndItsOtherButtonsAreNot) {
  // Neither of these buttons may change the scene; the X1 press after them shows that a button
  // can.
  push(mouseButton(SDL_BUTTON_X2));
  push(mouseButton(SDL_BUTTON_RIGHT));
  EXPECT_EQ(scene(), "principal");
  push(mouseButton(SDL_BUTTON_X1));
  EXPECT_EQ(scene(), "principal_2");
}

// The diary's systolic slider, pressed in the window, then stepped by the arrow keys: the
// field beside it and the value label follow.
TEST_F(AppWindowTest, TheArrowKeysStepTheDiarysSliderByOne) {
  ASSERT_TRUE(app->engine().loadSceneNow("Batimentos").ok());
  turns(3);
  auto& engine = app->engine();
  auto* slider = engine.find("Canvas/_slider2Obj/_slider2")->getComponent<engine::Slider>();
  auto* campo = engine.find("Canvas/_slider2Obj/ajuste/valor")->getComponent<engine::InputField>();
  EXPECT_EQ(campo->text(), "120");
  // The rectangle read next comes from the layout, which is brought up to date first.
  engine.layout().update();
  const engine::Vector2 centre =
      slider->object().getComponent<engine::RectTransform>()->screenRect().centre();
  SDL_Event down = mouseButton(SDL_BUTTON_LEFT);
  down.button.x = static_cast<Sint32>(centre.x);
  down.button.y = static_cast<Sint32>(centre.y);
  SDL_Event up = down;
  up.button.type = SDL_MOUSEBUTTONUP;
  up.button.state = SDL_RELEASED;
  push(down);
  push(up);
  // The press itself moves the slider, so the count starts from the value it left, not from 120.
  const int pressed = static_cast<int>(slider->value());
  push(keyDown(SDLK_RIGHT));
  push(keyDown(SDLK_RIGHT));
  push(keyDown(SDLK_LEFT));
  // Two steps right and one left make one step up: from 100 the keys would give 101, 102 and 101.
  EXPECT_EQ(campo->text(), std::to_string(pressed + 1));
  EXPECT_EQ(engine.find("Canvas/tx_valor")->getComponent<engine::Label>()->text(),
            std::to_string(pressed + 1) + "/80 mmHg");
}

}  // namespace
