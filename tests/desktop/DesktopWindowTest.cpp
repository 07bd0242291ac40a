/*
 * Shows the widget gallery in a real SDL window and checks how DesktopWindow turns input into
 * changes of the widgets, and when it draws. The plain fixture pushes made-up SDL events and runs
 * a few turns after each; KeyboardTest instead types on the X server's keyboard, so that dead keys
 * and Shift pass through the real input method. Results are read straight from the gallery's
 * components, from the engine's focus and clock, and from the window's count of presented frames.
 * The gallery has to outlive the window, which works on its engine.
 */
#include <gtest/gtest.h>

#include "frontends/desktop/DesktopWindow.h"
#include "platform/engine/Dropdown.h"
#include "platform/engine/InputField.h"
#include "platform/engine/RectTransform.h"
#include "platform/engine/Slider.h"
#include "tests/desktop/XKeyboard.h"
#include "tests/screens/WidgetGallery.h"

namespace {

constexpr double kFrame = 1.0 / 60;

// Counts the frames in which the back key went down.
struct BackKeys : engine::ComponentOf<BackKeys> {
  static constexpr std::string_view kTypeName = "BackKeys";
  int count = 0;
  void update() override {
    // Adds one for each frame that sees the key go down, so a key reported in two frames would
    // count twice.
    if (engine().input().backKeyDown()) ++count;
  }
};

// The gallery of widgets in a real window, driven by events pushed into SDL's queue as the
// mouse and the keyboard would send them.
class DesktopWindowTest : public testing::Test {
 protected:
  void SetUp() override {
    gallery.fill();
    auto surface = render::WindowSurface::open("Saúde da Família", 540, 960);
    ASSERT_TRUE(surface) << surface.error().message;
    (*surface)->bind();
    auto renderer = render::SceneRenderer::create(gallery.engine);
    ASSERT_TRUE(renderer) << renderer.error().message;
    // Surface and renderer move into the window, while the engine remains the gallery's.
    window =
        std::make_unique<DesktopWindow>(gallery.engine, std::move(*surface), std::move(*renderer));
    turns(2);
  }
  // The assertion leaves only this helper when it fails; the calling test goes on with the failure
  // recorded.
  void turns(int count) {
    for (int i = 0; i < count; ++i)
      ASSERT_TRUE(window->turn(kFrame));
  }
  // Screen rectangle of a direct child of Canvas, after a layout update so that it is current. The
  // name must exist in the gallery, since the result of find is used unchecked.
  engine::Rect rectOf(const char* name) {
    gallery.engine.layout().update();
    return gallery.engine.find(std::string("Canvas/") + name)
        ->getComponent<engine::RectTransform>()
        ->screenRect();
  }
  // Sends a left button press, release or motion at a screen position, cut to whole pixels, and
  // runs two turns.
  void mouse(Uint32 type, float x, float y) {
    SDL_Event event{};
    if (type == SDL_MOUSEMOTION) {
      // SDL_Event is a union, so the member is cleared as a whole and the type, which shares its
      // storage, is set afterwards.
      event.motion = {};
      event.motion.type = type;
      event.motion.x = static_cast<Sint32>(x);
      event.motion.y = static_cast<Sint32>(y);
      // The motion reports the left button as held, which makes it part of a drag.
      event.motion.state = SDL_BUTTON_LMASK;
    } else {
      event.button = {};
      event.button.type = type;
      event.button.button = SDL_BUTTON_LEFT;
      event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
      event.button.x = static_cast<Sint32>(x);
      event.button.y = static_cast<Sint32>(y);
    }
    SDL_PushEvent(&event);
    turns(2);
  }
  void click(engine::Vector2 at) {
    mouse(SDL_MOUSEBUTTONDOWN, at.x, at.y);
    mouse(SDL_MOUSEBUTTONUP, at.x, at.y);
  }
  // Delivers finished UTF-8 text, as an input method would, without any key event.
  void text(const char* utf8) {
    SDL_Event event{};
    event.text.type = SDL_TEXTINPUT;
    // The event holds a fixed array: a longer text would be cut, so the pieces must be short.
    SDL_strlcpy(event.text.text, utf8, sizeof event.text.text);
    SDL_PushEvent(&event);
    turns(2);
  }
  void key(SDL_Keycode code) {
    SDL_Event event{};
    event.key.type = SDL_KEYDOWN;
    event.key.state = SDL_PRESSED;
    event.key.keysym.sym = code;
    SDL_PushEvent(&event);
    turns(2);
  }

  // Declared before window, so it is destroyed after it.
  Gallery gallery;
  std::unique_ptr<DesktopWindow> window;
};

TEST_F(DesktopWindowTest, TypingWithAccentsGoesToTheFieldThatWasClicked) {
  click(rectOf("vazio").centre());
  for (const char* piece : {"Jo", "ã", "o ", "ç"})
    text(piece);
  // The field holds "João ç" here. Backspace must take the whole ç, which is two bytes in UTF-8,
  // so that the c typed next gives "João c".
  key(SDLK_BACKSPACE);
  text("c");
  auto* field = gallery.engine.find("Canvas/vazio")->getComponent<engine::InputField>();
  EXPECT_EQ(field->text(), "João c");
  // The other field is untouched.
  EXPECT_EQ(gallery.engine.find("Canvas/cheio")->getComponent<engine::InputField>()->text(),
            "José Conceição");
}

// Keys pressed on the X server's keyboard, dead keys among them: what the field receives is
// what the server's input method composed.
class KeyboardTest : public DesktopWindowTest {
 protected:
  void SetUp() override {
    keyboard = XKeyboard::open();
    ASSERT_TRUE(keyboard) << "no X display with the XTest extension";
    // A keyboard map with the dead keys of a Portuguese keyboard, before the window reads it.
    ASSERT_TRUE(keyboard->map({"dead_acute", "dead_tilde", "dead_circumflex", "dead_cedilla"}));
    DesktopWindowTest::SetUp();
    // A failed assertion in the base SetUp returns only from that function, so it is checked here
    // before the window is used.
    if (HasFatalFailure()) return;
    // Keys from the X server go to the window that has its focus, unlike events pushed into SDL's
    // queue.
    ASSERT_TRUE(keyboard->focus(SDL_GL_GetCurrentWindow()));
    turns(2);
  }
  std::unique_ptr<XKeyboard> keyboard;
};

TEST_F(KeyboardTest, DeadKeysAndShiftComposeTheAccentedLetters) {
  click(rectOf("vazio").centre());
  // A dead key prints nothing alone and joins the next letter: dead_cedilla and c give ç,
  // dead_tilde and a give ã, and dead_tilde with a capital O gives Õ.
  ASSERT_TRUE(keyboard->type({"A", "dead_cedilla", "c", "dead_tilde", "a", "o", "space",
                              "dead_acute", "e", "space", "v", "o", "c", "dead_circumflex", "e",
                              "space", "dead_tilde", "O", "k"}));
  turns(4);
  auto* field = gallery.engine.find("Canvas/vazio")->getComponent<engine::InputField>();
  EXPECT_EQ(field->text(), "Ação é você Õk");
  // Three presses take away k, Õ and the space before them, one character each.
  ASSERT_TRUE(keyboard->type({"BackSpace", "BackSpace", "BackSpace"}));
  turns(4);
  EXPECT_EQ(field->text(), "Ação é você");
}

// Tab and Shift+Tab walk the controls that a press can reach in reading order (the disabled
// button is passed over), round the end; Return or Space presses the focused button; the arrows
// step the focused slider.
TEST_F(KeyboardTest, TabMovesAVisibleFocusThatTheKeysPress) {
  // Asks the engine anew at each call, so the name is the control that holds the keyboard focus at
  // that moment.
  auto focus = [&] {
    engine::SceneObject* held = gallery.engine.widgetInput().keyboardFocus();
    return held ? held->name() : std::string("(none)");
  };
  ASSERT_EQ(focus(), "(none)");
  ASSERT_TRUE(keyboard->type({"Tab"}));
  // The keys arrive by way of the X server, so the turns are needed before the focus is read.
  turns(4);
  EXPECT_EQ(focus(), "normal");
  ASSERT_TRUE(keyboard->type({"Tab"}));
  turns(4);
  EXPECT_EQ(focus(), "peso");
  auto* slider = gallery.engine.find("Canvas/peso")->getComponent<engine::Slider>();
  slider->setKeyStep(0.5f);
  const float before = slider->value();
  ASSERT_TRUE(keyboard->type({"Right", "Right", "Left"}));
  turns(4);
  // Two steps right and one left leave one step of 0.5 above the start.
  EXPECT_FLOAT_EQ(slider->value(), before + 0.5f);
  ASSERT_TRUE(keyboard->typeShifted("Tab"));
  turns(4);
  EXPECT_EQ(focus(), "normal");
  int clicks = 0;
  // The binding refers to the local counter, so the button must not be pressed once the test has
  // returned.
  gallery.engine.find("Canvas/normal")
      ->getComponent<engine::Button>()
      ->addBinding("count", [&clicks] { ++clicks; });
  ASSERT_TRUE(keyboard->type({"Return"}));
  turns(4);
  EXPECT_EQ(clicks, 1);
  ASSERT_TRUE(keyboard->type({"space"}));
  turns(4);
  EXPECT_EQ(clicks, 2);
  // Backwards from the first control goes round to the last.
  ASSERT_TRUE(keyboard->typeShifted("Tab"));
  turns(4);
  // Which control comes last is left open: it must only be a different one, and not an empty
  // focus.
  EXPECT_NE(focus(), "normal");
  EXPECT_NE(focus(), "(none)");
  // A click puts the pointer back in charge: the ring goes.
  click(rectOf("vazio").centre());
  EXPECT_EQ(focus(), "(none)");
}

TEST_F(DesktopWindowTest, DraggingTheSliderMovesItsValue) {
  auto* slider = gallery.engine.find("Canvas/peso")->getComponent<engine::Slider>();
  const float before = slider->value();
  // The drag goes from 30% to 85% of the slider's width at half its height, with a motion between,
  // and the button is released where the last motion ended.
  const engine::Rect r = rectOf("peso");
  mouse(SDL_MOUSEBUTTONDOWN, r.x + r.width * 0.3f, r.y + r.height / 2);
  mouse(SDL_MOUSEMOTION, r.x + r.width * 0.6f, r.y + r.height / 2);
  mouse(SDL_MOUSEMOTION, r.x + r.width * 0.85f, r.y + r.height / 2);
  mouse(SDL_MOUSEBUTTONUP, r.x + r.width * 0.85f, r.y + r.height / 2);
  EXPECT_GT(slider->value(), before + 50);
}

TEST_F(DesktopWindowTest, TheArrowKeysStepTheSliderThatWasPressed) {
  auto* slider = gallery.engine.find("Canvas/peso")->getComponent<engine::Slider>();
  slider->setKeyStep(0.5f);
  // Before the slider holds the selection the keys move nothing.
  const float untouched = slider->value();
  // This slider has a key step but no selection yet, so the arrow must leave its value exactly as
  // it was.
  key(SDLK_RIGHT);
  EXPECT_EQ(slider->value(), untouched);
  click(rectOf("peso").centre());
  // Read after the click, because pressing the slider may itself move the value.
  const float start = slider->value();
  struct Case {
    SDL_Keycode key;
    float moved;
  };
  float expected = start;
  // Measured from start, the expected values run +0.5, +1, +0.5, 0 and -0.5, so both directions
  // and both pairs of arrows are covered.
  for (const Case& c : {Case{SDLK_RIGHT, 0.5f}, Case{SDLK_UP, 0.5f}, Case{SDLK_LEFT, -0.5f},
                        Case{SDLK_DOWN, -0.5f}, Case{SDLK_DOWN, -0.5f}}) {
    key(c.key);
    expected += c.moved;
    EXPECT_FLOAT_EQ(slider->value(), expected) << SDL_GetKeyName(c.key);
  }
}

TEST_F(DesktopWindowTest, ADropDownOpensAndAClickOnAnOptionChoosesIt) {
  auto* dropdown = gallery.engine.find("Canvas/genero")->getComponent<engine::Dropdown>();
  click(rectOf("genero").centre());
  ASSERT_TRUE(dropdown->expanded());
  // The option rectangles are asked for while the list is open, and the click goes to the second,
  // whose index is 1.
  const auto options = gallery.engine.layout().dropdownOptionRects(*dropdown);
  ASSERT_EQ(options.size(), 2u);
  click(options[1].centre());
  EXPECT_EQ(dropdown->value(), 1);
  EXPECT_FALSE(dropdown->expanded());
}

TEST_F(DesktopWindowTest, FramesAreDrawnOnlyWhenSomethingChanges) {
  // The turns run by SetUp have already drawn; twenty idle turns must leave this count as it is,
  // and a click must raise it.
  const auto drawn = window->framesPresented();
  EXPECT_GT(drawn, 0u);
  turns(20);
  EXPECT_EQ(window->framesPresented(), drawn);
  click(rectOf("vazio").centre());
  EXPECT_GT(window->framesPresented(), drawn);
}

TEST_F(DesktopWindowTest, EscapeIsTheBackKey) {
  auto& keys = gallery.canvas->addComponent<BackKeys>();
  turns(1);
  key(SDLK_ESCAPE);
  key(SDLK_a);
  // key() runs two turns, so a count of one shows that Escape is down for a single frame, and that
  // the letter adds nothing.
  EXPECT_EQ(keys.count, 1);
}

TEST_F(DesktopWindowTest, ATinyOrHugeWindowKeepsDrawingAtItsSize) {
  // The fixture's window has the current GL context, so SDL can hand it back here.
  SDL_Window* sdl = SDL_GL_GetCurrentWindow();
  SDL_SetWindowSize(sdl, 40, 30);
  const auto drawn = window->framesPresented();
  turns(3);
  // The window keeps a least size; the screen follows what it got.
  int w = 0;
  int h = 0;
  // The size in pixels is compared, as the window may not have become 40 by 30.
  SDL_GL_GetDrawableSize(sdl, &w, &h);
  EXPECT_EQ(gallery.engine.screenWidth(), w);
  EXPECT_EQ(gallery.engine.screenHeight(), h);
  EXPECT_GT(window->framesPresented(), drawn);
  SDL_SetWindowSize(sdl, 1200, 1100);
  turns(3);
  // Only growth beyond the opening width of 540 is required, not the full 1200.
  EXPECT_GT(gallery.engine.screenWidth(), 540);
  EXPECT_TRUE(gallery.engine.layout().placed(gallery.engine.find("Canvas/normal")));
}

TEST_F(DesktopWindowTest, AMinimisedWindowGoesOnRunningAndDrawsAgainWhenRestored) {
  auto* slider = gallery.engine.find("Canvas/peso")->getComponent<engine::Slider>();
  // Pushes the notice SDL would send, without really minimising the window.
  auto windowEvent = [](Uint8 what) {
    SDL_Event event{};
    event.window.type = SDL_WINDOWEVENT;
    event.window.event = what;
    event.window.windowID = SDL_GetWindowID(SDL_GL_GetCurrentWindow());
    SDL_PushEvent(&event);
  };
  windowEvent(SDL_WINDOWEVENT_MINIMIZED);
  turns(1);
  const auto drawn = window->framesPresented();
  const double before = gallery.engine.clock().now();
  // A changed value gives the window something to draw; without it the count would stand still in
  // an idle window as well.
  slider->setValue(150);
  turns(5);
  // The app's frames go on (its clock advances), nothing is drawn for nobody to see.
  EXPECT_GT(gallery.engine.clock().now(), before);
  EXPECT_EQ(window->framesPresented(), drawn);
  windowEvent(SDL_WINDOWEVENT_RESTORED);
  turns(1);
  // Exactly one new frame: the turns spent minimised are not made up for.
  EXPECT_EQ(window->framesPresented(), drawn + 1);
}

}  // namespace
