/*
 * Drives a real engine through frames and checks where widgets land on the screen, how text wraps,
 * which colours are legible, and which widget receives a press, a key or a scroll. The layout,
 * input and scrolling tests start from Screen, where a length in canvas units comes out as half as
 * many pixels. Rectangles are read through on(), which brings the layout up to date first, and
 * presses go through pointer() and tap(), which run a frame for each event. Screen rectangles
 * count y downwards from the top left corner in pixels, while anchors, pivots and positions count
 * y upwards in canvas units.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <tuple>
#include <vector>

#include "platform/engine/Button.h"
#include "platform/engine/Camera.h"
#include "platform/engine/CanvasScaler.h"
#include "platform/engine/Collider.h"
#include "platform/engine/ContentSizeFitter.h"
#include "platform/engine/Dropdown.h"
#include "platform/engine/Engine.h"
#include "platform/engine/HorizontalLayout.h"
#include "platform/engine/InputField.h"
#include "platform/engine/Label.h"
#include "platform/engine/LayoutElement.h"
#include "platform/engine/RectTransform.h"
#include "platform/engine/SceneDump.h"
#include "platform/engine/ScrollView.h"
#include "platform/engine/Slider.h"
#include "platform/engine/TextMeasurer.h"
#include "platform/engine/VerticalLayout.h"

namespace {

using engine::Rect;
using engine::SceneObject;
using Kind = engine::Input::EventKind;

constexpr double kFrame = 1.0 / 60;

// Every character 10 pixels wide at any size, so that widths are easy to reckon.
class FixedWidth : public engine::LineMeasurer {
 public:
  // Counts characters by skipping UTF-8 continuation bytes, those of the form 10xxxxxx: "ção" is
  // five bytes but three characters, so 30 wide. The size argument is ignored, and bold adds 2 to
  // each character so that tests can tell the two styles apart.
  float width(std::string_view text, float, bool bold) const override {
    float w = 0;
    for (unsigned char c : text)
      w += (c & 0xC0) != 0x80 ? (bold ? 12.0f : 10.0f) : 0.0f;
    return w;
  }
};

// Stands in the 3D scene behind the widgets and counts the presses that get through to it.
struct Counter : engine::ComponentOf<Counter> {
  static constexpr std::string_view kTypeName = "Counter";
  int presses = 0;
  void onPointerDown() override { ++presses; }
};

// A 1080x1920 canvas shown on a 540x960 screen: half a pixel per canvas unit.
struct Screen {
  engine::Engine engine;
  FixedWidth measurer;
  SceneObject* canvas;

  // The measurer is provided before any widget exists, so no label is ever measured with another
  // one. The canvas gets the default CanvasScaler, which yields the factor 0.5 on this screen.
  Screen() {
    engine.setScreenSize(540, 960);
    engine.provide<engine::TextMeasurer>(measurer);
    canvas = &engine.createObject("Canvas");
    canvas->addComponent<engine::RectTransform>();
    canvas->addComponent<engine::CanvasScaler>();
  }
  SceneObject& widget(SceneObject& parent, const std::string& name) {
    SceneObject& object = parent.createChild(name);
    object.addComponent<engine::RectTransform>();
    return object;
  }
  engine::RectTransform& rect(SceneObject& object) {
    return *object.getComponent<engine::RectTransform>();
  }
  // Updates the layout before reading, so a test can change a widget and ask for its rectangle in
  // the next statement without running a frame.
  Rect on(SceneObject& object) {
    engine.layout().update();
    return rect(object).screenRect();
  }
  // The binding keeps a reference to the counter, not a copy, so the counter must stay at the same
  // address for as long as the button can be clicked.
  engine::Button& button(SceneObject& parent, const std::string& name, int& clicks) {
    auto& b = widget(parent, name).addComponent<engine::Button>();
    b.addBinding("click", [&clicks] { ++clicks; });
    return b;
  }
  // One event, one frame: the effects of the event are in place when the call returns.
  void pointer(Kind kind, engine::Vector2 at) {
    engine.input().queue({kind, at});
    engine.frame(kFrame);
  }
  // Press and release fall in two separate frames, at the same point.
  void tap(engine::Vector2 at) {
    pointer(Kind::PointerDown, at);
    pointer(Kind::PointerUp, at);
  }
};

// Covers four ways of placing a rectangle: a strip along the top, a stretch with insets, a free
// box about the centre, and a box held in a corner.
TEST(Layout, AnchorsPivotAndOffsetsPlaceARectangleInItsParent) {
  Screen s;
  auto& bar = s.widget(*s.canvas, "bar");
  s.rect(bar).anchorTop(160, 40);
  auto& fill = s.widget(*s.canvas, "fill");
  // The insets run left, top, right, bottom. On screen they are 24, 50, 24 and 100 pixels, which
  // leaves 540 - 48 = 492 by 960 - 150 = 810.
  s.rect(fill).stretch({48, 100, 48, 200});
  auto& box = s.widget(*s.canvas, "box");
  s.rect(box).setSize({200, 100});
  // Pivot (0, 1) is the top left corner of the box, so the position places that corner: from the
  // screen's centre (270, 480) it goes 50 pixels right and, as y points up, 25 pixels down, to
  // (320, 505).
  s.rect(box).setPivot({0, 1});
  s.rect(box).setAnchoredPosition({100, -50});
  auto& corner = s.widget(*s.canvas, "corner");
  // Anchor and pivot both name the bottom right corner, so the box grows up and to the left from
  // there: 540 - 150 = 390 and 960 - 60 = 900.
  s.rect(corner).setAnchors({1, 0}, {1, 0});
  s.rect(corner).setPivot({1, 0});
  s.rect(corner).setSize({300, 120});

  EXPECT_EQ(s.on(bar), (Rect{0, 20, 540, 80}));
  EXPECT_EQ(s.on(fill), (Rect{24, 50, 492, 810}));
  EXPECT_EQ(s.on(box), (Rect{320, 505, 100, 50}));
  EXPECT_EQ(s.on(corner), (Rect{390, 900, 150, 60}));
  s.engine.setScreenSize(1080, 1920);
  EXPECT_EQ(s.on(corner), (Rect{780, 1800, 300, 120})) << "the canvas follows the screen";
  // The smaller of the two ratios wins: 1080 / 1080 is 1 and 1200 / 1920 is 0.625, so the canvas
  // is scaled by 0.625 and becomes wider than 1080 units.
  s.engine.setScreenSize(1080, 1200);
  EXPECT_EQ(s.on(*s.canvas), (Rect{0, 0, 1080, 1200}));
  EXPECT_FLOAT_EQ(s.rect(bar).pixelScale().x, 0.625f) << "a wide screen keeps the reference height";
}

TEST(Layout, LocalPositionAndScaleMoveAndScaleTheRectangleAndWhatIsInIt) {
  Screen s;
  auto& panel = s.widget(*s.canvas, "panel");
  s.rect(panel).setSize({400, 400});
  auto& inner = s.widget(panel, "inner");
  s.rect(inner).stretch({100, 100, 100, 100});
  // 2000 units down are 1000 pixels, added to the resting top edge of 380.
  panel.setLocalPosition({0, -2000, 0});
  EXPECT_EQ(s.on(panel), (Rect{170, 1380, 200, 200})) << "moved below the screen";
  panel.setLocalPosition({});
  // The panel doubles about its centre, from 200 to 400 pixels a side. The insets of the inner
  // rectangle double too, from 50 to 100 pixels, so it starts at 70 + 100 = 170.
  panel.setLocalScale({2, 2, 1});
  EXPECT_EQ(s.on(panel), (Rect{70, 280, 400, 400}));
  EXPECT_EQ(s.on(inner), (Rect{170, 380, 200, 200}));
  // A zero scale has to give an empty rectangle inside the panel as well, not an undefined one.
  panel.setLocalScale({0, 0, 0});
  EXPECT_EQ(s.on(inner).width, 0);
}

// Of the five children only title and fixed take a place in the column. The inactive one, the one
// that ignores the layout and the one without a RectTransform use up neither height nor spacing.
TEST(Layout, AColumnStacksItsChildrenInsideItsPaddingWithSpacing) {
  Screen s;
  auto& column = s.canvas->addComponent<engine::VerticalLayout>();
  column.setPadding(40);
  column.setSpacing(20);
  auto& title = s.widget(*s.canvas, "title");
  auto& text = title.addComponent<engine::Label>(std::string(60, 'a'));
  text.setFontSize(8);  // 21 reference pixels: 11 pixels on this screen
  auto& fixed = s.widget(*s.canvas, "fixed");
  fixed.addComponent<engine::LayoutElement>().setPreferredHeight(100);
  auto& hidden = s.widget(*s.canvas, "hidden");
  hidden.setActive(false);
  auto& aside = s.widget(*s.canvas, "aside");
  aside.addComponent<engine::LayoutElement>().setIgnoreLayout(true);
  // A child that ignores the layout is placed by its own anchors, here a strip of 50 pixels along
  // the bottom of the canvas, outside the column's padding.
  s.rect(aside).anchorBottom(100);
  s.canvas->createChild("no rectangle");

  // 60 characters of 10 px in 500 px: two lines of 11 px, 1.36 times that apart.
  EXPECT_EQ(s.on(title), (Rect{20, 20, 500, 30}));
  // Below the title's 20 + 30 pixels comes the spacing of 10, so the second row starts at 60.
  EXPECT_EQ(s.on(fixed), (Rect{20, 60, 500, 50}));
  EXPECT_FALSE(s.rect(hidden).laidOut());
  EXPECT_EQ(s.on(aside), (Rect{0, 910, 540, 50}));

  // With the end alignment the last row rests on the bottom padding, 960 - 20 = 940. Any space
  // still reserved for the skipped children would push it higher.
  column.setAlignY(engine::LayoutGroup::Align::End);
  EXPECT_EQ(s.on(fixed).bottom(), 940);
  column.setControlChildHeight(false);
  // The width is passed back unchanged because the column still controls it; the height of 60
  // units is 30 pixels.
  s.rect(title).setSize({s.rect(title).size().x, 60});
  EXPECT_EQ(s.on(title).height, 30) << "without control the child keeps its own height";
  column.setExpandChildWidth(false);
  column.setAlignX(engine::LayoutGroup::Align::Centre);
  text.setText("abc");
  // Three characters are 30 pixels wide, and 270 - 15 = 255 centres them. The y is taken from the
  // layout itself, so just the x and the size are under test here.
  EXPECT_EQ(s.on(title), (Rect{255, s.on(title).y, 30, 30})) << "as wide as its text, centred";
}

// Works in pixels on a row 540 wide with a gap of 20 between its two children.
TEST(Layout, ARowSharesItsWidthByFlexibleWeightAndShrinksWhenFull) {
  Screen s;
  auto& row = s.widget(*s.canvas, "row");
  s.rect(row).anchorTop(200);
  auto& group = row.addComponent<engine::HorizontalLayout>();
  group.setSpacing(40);
  auto& a = s.widget(row, "a");
  a.addComponent<engine::LayoutElement>().setPreferredWidth(200);
  auto& b = s.widget(row, "b");
  auto& element = b.addComponent<engine::LayoutElement>();
  element.setPreferredWidth(200);
  // Only b has a flexible weight, so the whole remainder goes to it: 540 - 100 - 20 = 420, which
  // includes its preferred 100.
  element.setFlexibleWidth(3);
  group.setExpandChildWidth(false);
  EXPECT_EQ(s.on(a), (Rect{0, 0, 100, 100}));
  EXPECT_EQ(s.on(b), (Rect{120, 0, 420, 100})) << "the flexible child takes what is left";
  // 1900 units are 950 pixels, and 100 + 20 + 950 is far more than 540. The check adds up the
  // widths and the gap, so it holds however the loss is divided between the two.
  element.setPreferredWidth(1900);
  element.setFlexibleWidth(0);
  EXPECT_EQ(s.on(a).width + s.on(b).width + 20, 540) << "too wide: each gives up a share";
}

// Two children of 300 and a padding of 20 at both ends make 640 units, or 320 pixels. The width of
// 800 units is kept, while the height grows from 0 equally up and down, so the top edge is 480 -
// 160 = 320.
TEST(Layout, AFitterSizesAPanelToItsContent) {
  Screen s;
  auto& card = s.widget(*s.canvas, "card");
  s.rect(card).setSize({800, 0});
  card.addComponent<engine::ContentSizeFitter>();
  card.addComponent<engine::VerticalLayout>().setPadding(20);
  for (const char* name : {"x", "y"})
    s.widget(card, name).addComponent<engine::LayoutElement>().setPreferredHeight(300);
  EXPECT_EQ(s.on(card), (Rect{70, 320, 400, 320})) << "about its pivot, the centre";
}

// The height of a button is the larger of the theme's control height and what its caption needs,
// so a short caption leaves it unchanged and a very long one raises it.
TEST(Layout, ABareButtonIsAtLeastATapTargetAndItsCaptionWraps) {
  Screen s;
  s.canvas->addComponent<engine::VerticalLayout>();
  int clicks = 0;
  auto& button = s.button(*s.canvas, "b", clicks).object();
  auto& caption = s.widget(button, "Text");
  s.rect(caption).stretch({32, 0, 32, 0});
  caption.addComponent<engine::Label>(std::string(200, 'x') + " fim").setFontSize(8);
  // The theme gives the height in canvas units; halved, it is in pixels.
  const float least = s.engine.theme().controlHeight / 2;
  caption.getComponent<engine::Label>()->setText("OK");
  EXPECT_EQ(s.on(button).height, least);
  caption.getComponent<engine::Label>()->setText(std::string(100, 'x') + " fim");
  // 100 characters in 508 px: a word cut over two lines, then "fim".
  EXPECT_EQ(s.engine.layout().measure(*caption.getComponent<engine::Label>()).lines, 3);
  // Three lines of 11 pixels, 1.36 apart, are about 45 pixels and still fit in the least height.
  EXPECT_EQ(s.on(button).height, least);
  caption.getComponent<engine::Label>()->setText(std::string(1000, 'x'));
  EXPECT_GT(s.on(button).height, least) << "a caption of many lines makes its button taller";
}

// The version counts recomputed layouts. Idle frames and repeated updates must leave it alone, and
// one changed text must raise it by exactly one.
TEST(Layout, RecomputesOnlyWhenSomethingItReadsChanged) {
  Screen s;
  s.canvas->addComponent<engine::VerticalLayout>();
  auto& label = s.widget(*s.canvas, "l").addComponent<engine::Label>("um");
  // The first update does the initial computation, so the version is read after it.
  s.engine.layout().update();
  auto version = s.engine.layout().version();
  s.engine.runFrames(10, kFrame);
  s.engine.layout().update();
  EXPECT_EQ(s.engine.layout().version(), version);
  label.setText("dois");
  s.engine.layout().update();
  EXPECT_EQ(s.engine.layout().version(), version + 1);
}

// The canvas is entry 0 of the dump and bar entry 1, as the dump follows the hierarchy. An
// inactive object has no rectangle on the screen, so the key is left out rather than written as
// zeros.
TEST(Layout, TheDumpGivesTheRectangleOfEveryShownWidget) {
  Screen s;
  auto& bar = s.widget(*s.canvas, "bar");
  s.rect(bar).anchorTop(160);
  auto& off = s.widget(*s.canvas, "off");
  off.setActive(false);
  s.engine.layout().update();
  auto objects = engine::dumpObjects(s.engine);
  EXPECT_EQ(objects[1]["screenRect"], engine::Json::parse("[0,0,540,80]"));
  EXPECT_FALSE(objects[2].contains("screenRect"));
  EXPECT_EQ(objects[1]["components"]["RectTransform"]["anchorMin"], engine::Json::parse("[0,1]"));
}

TEST(TextWrap, BreaksBetweenWordsAndCutsWhatIsWiderThanALine) {
  FixedWidth m;
  using Lines = std::vector<std::string>;
  // Keeps just the text of each line, so that a whole result can be compared with a list of
  // strings.
  auto wrap = [&m](std::string_view text, float maxWidth, bool rich) {
    Lines lines;
    for (const auto& line : engine::wrapText(m, text, 10, 1, maxWidth, rich))
      lines.push_back(line.text);
    return lines;
  };
  // "um dois" is 7 characters, exactly 70 wide: a line that fills the width to the last pixel
  // still fits. The space at the break belongs to neither line.
  EXPECT_EQ(wrap("um dois tres", 70, false), (Lines{"um dois", "tres"}));
  EXPECT_EQ(wrap("abcdefghij", 40, false), (Lines{"abcd", "efgh", "ij"}));
  // Two newlines in a row leave an empty line between them, which must not be dropped.
  EXPECT_EQ(wrap("a\n\nb", 100, false), (Lines{"a", "", "b"}));
  EXPECT_EQ(wrap("ção ção", 30, false), (Lines{"ção", "ção"})) << "characters, not bytes";
  // Without this minimum a character wider than the line could never be placed and the wrapping
  // would make no progress.
  EXPECT_EQ(wrap("x", 1, false), (Lines{"x"})) << "one character at least";
  // The bold "ab" is 24 wide, the space 10 and "cd" 20: 54 is more than 50, while the same words
  // in plain type come to exactly 50 and stay on one line.
  EXPECT_EQ(wrap("<b>ab</b> cd", 50, true), (Lines{"ab", "cd"}))
      << "bold is wider, markup is not measured";
  // Bold has to carry on through the space and the second word: 5 characters of 12 are 60. The
  // tags are gone from the text of the lines.
  EXPECT_EQ(wrap("<b>ab cd</b>", 50, true), (Lines{"ab", "cd"}));
  EXPECT_EQ(wrap("ab cd", 50, true), (Lines{"ab cd"}));
}

// 4.5 to 1 is the contrast that the WCAG guidelines ask of normal text. Each pair is a text colour
// with a backdrop it can be drawn on, so a new pair of this kind in the theme belongs in the list.
TEST(Theme, TextIsReadableAndTapTargetsAreLarge) {
  engine::Theme theme;
  for (auto [fg, bg] : {std::pair{theme.text, theme.background},
                        {theme.text, theme.surface},
                        {theme.mutedText, theme.background},
                        {theme.mutedText, theme.surface},
                        {theme.onPrimary, theme.primary},
                        {theme.onButton, theme.button},
                        {theme.onButton, theme.buttonPressed},
                        {theme.onButtonDisabled, theme.buttonDisabled}}) {
    EXPECT_GE(engine::contrastRatio(fg, bg), 4.5);
  }
  // Pins the formula itself: black on white gives the highest ratio there is, 1.05 / 0.05 = 21.
  EXPECT_NEAR(engine::contrastRatio({0, 0, 0, 1}, {1, 1, 1, 1}), 21, 1e-9);
  EXPECT_GE(theme.minTapTarget, 48);
  EXPECT_GE(theme.controlHeight, theme.minTapTarget);
  EXPECT_GE(theme.sliderHeight, theme.minTapTarget);
}

TEST(Theme, AFaintTextColourIsDrawnInTheNearestLegibleShadeOfIt) {
  const engine::Color white{1, 1, 1, 1};
  const engine::Color night{0.05f, 0.05f, 0.1f, 1};
  const engine::Color green{0, 1, 0, 1};
  // Pure green on white has a contrast of only about 1.4, so it must be darkened. Red and blue
  // stay at 0, which keeps the hue.
  const engine::Color shade = engine::legible(green, white);
  EXPECT_GE(engine::contrastRatio(shade, white), 4.5);
  EXPECT_LT(engine::contrastRatio(shade, white), 4.6) << "no darker than it needs";
  EXPECT_EQ(shade.r, 0);
  EXPECT_EQ(shade.b, 0);
  EXPECT_GT(shade.g, 0.3f) << "still green";
  const engine::Color navy{0, 0, 0.3f, 1};
  const engine::Color lifted = engine::legible(navy, night);
  EXPECT_GE(engine::contrastRatio(lifted, night), 4.5);
  EXPECT_GT(lifted.b, navy.b) << "lightened on a dark backdrop";
  // Already legible on white, so the colour must come back unchanged, not merely close to it.
  const engine::Color text{0.07f, 0.1f, 0.1f, 1};
  const engine::Color kept = engine::legible(text, white);
  EXPECT_EQ(std::tie(kept.r, kept.g, kept.b), std::tie(text.r, text.g, text.b));
}

// A click needs the press and the release on the same interactable button; each further step
// breaks one of these conditions and expects the counters to stay as they are.
TEST(WidgetInput, APressAndAReleaseOnTheSameButtonClickIt) {
  Screen s;
  s.canvas->addComponent<engine::VerticalLayout>();
  int first = 0;
  int second = 0;
  auto& a = s.button(*s.canvas, "a", first).object();
  auto& b = s.button(*s.canvas, "b", second);
  s.tap(s.on(a).centre());
  EXPECT_EQ(first, 1);
  EXPECT_EQ(s.engine.selected(), &a);
  // The frame between press and release is what lets the test see which widget is being held.
  s.pointer(Kind::PointerDown, s.on(a).centre());
  EXPECT_EQ(s.engine.widgetInput().pressed(), &a);
  s.pointer(Kind::PointerUp, s.on(b.object()).centre());
  EXPECT_EQ(first + second, 1) << "released elsewhere: no click";
  b.interactable = false;
  s.tap(s.on(b.object()).centre());
  EXPECT_EQ(second, 0);
  // The last pixel of the screen lies below both buttons, so the tap meets neither.
  s.tap({539, 959});
  EXPECT_EQ(first + second, 1);
}

// The same tap on the button behind is made twice, first with the popup shown and then with it
// hidden, so the popup alone accounts for the difference.
TEST(WidgetInput, APopupTakesEveryPressWhileItIsShown) {
  Screen s;
  s.canvas->addComponent<engine::VerticalLayout>();
  int behind = 0;
  int inside = 0;
  auto& under = s.button(*s.canvas, "under", behind).object();
  auto& popup = s.widget(*s.canvas, "popup");
  popup.addComponent<engine::LayoutElement>().setOverlay(true);
  s.rect(popup).setSize({600, 400});
  auto& ok = s.button(popup, "ok", inside).object();
  // Without insets the button fills the popup, so a press at its centre is inside the popup too.
  s.rect(ok).stretch({});
  s.tap(s.on(under).centre());
  EXPECT_EQ(behind, 0);
  s.tap(s.on(ok).centre());
  EXPECT_EQ(inside, 1);
  popup.setActive(false);
  s.tap(s.on(under).centre());
  EXPECT_EQ(behind, 1);
}

// The collider is large enough to lie behind both taps, so only the button over the first one can
// explain why that press does not reach it.
TEST(WidgetInput, AButtonOverThe3DSceneKeepsThePressFromIt) {
  Screen s;
  auto& camera = s.engine.createObject("Camera");
  camera.addComponent<engine::Camera>();
  camera.setLocalPosition({0, 0, -10});
  auto& box = s.engine.createObject("box");
  auto& collider = box.addComponent<engine::Collider>();
  collider.size = {20, 20, 1};
  auto& counter = box.addComponent<Counter>();
  int clicks = 0;
  auto& button = s.button(*s.canvas, "b", clicks).object();
  s.rect(button).setSize({200, 200});
  s.tap(s.on(button).centre());
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(counter.presses, 0);
  // The button covers x from 220 to 320 and y from 430 to 530, so this point is clear of it and
  // the press goes on to the scene.
  s.tap({10, 10});
  EXPECT_EQ(counter.presses, 1);
}

// A value is the fraction of the track mapped onto the range: a quarter of the way gives 30 + 100
// / 4 = 55.
TEST(WidgetInput, DraggingASliderMovesItsValueAlongTheTrack) {
  Screen s;
  auto& object = s.widget(*s.canvas, "s");
  s.rect(object).setSize({1000, 100});
  auto& slider = object.addComponent<engine::Slider>();
  slider.setRange(30, 130);
  Rect track = engine::Theme::sliderTrack(s.on(object));
  s.pointer(Kind::PointerDown, {track.x + track.width / 4, 960 / 2});
  EXPECT_FLOAT_EQ(slider.value(), 55);
  // The pointer is now at y 0, well off the slider, which spans 455 to 505. The slider keeps the
  // drag until the release, and values past either end are held to the range.
  s.pointer(Kind::PointerMove, {track.right() + 100, 0});
  EXPECT_FLOAT_EQ(slider.value(), 130) << "past the end: the maximum";
  // The release counts as a last move: it takes the value to the start of the track, 30.
  s.pointer(Kind::PointerUp, {track.x, 0});
  EXPECT_FLOAT_EQ(slider.value(), 30);
}

TEST(WidgetInput, ATapFocusesAnInputFieldAndKeysEditIt) {
  Screen s;
  auto& object = s.widget(*s.canvas, "f");
  s.rect(object).setSize({600, 144});
  auto& field = object.addComponent<engine::InputField>();
  s.engine.input().queue(engine::Input::Event::typed("nada"));
  s.engine.frame(kFrame);
  EXPECT_EQ(field.text(), "") << "not focused yet";
  s.tap(s.on(object).centre());
  // The four events are handled in order within one frame. The text becomes "72,5 kg ã"; the first
  // backspace removes "ã", two bytes but one character, and the second removes the space.
  s.engine.input().queue(engine::Input::Event::typed("72,"));
  s.engine.input().queue(engine::Input::Event::typed("5 kg ã"));
  s.engine.input().queue({Kind::Backspace});
  s.engine.input().queue({Kind::Backspace});
  s.engine.frame(kFrame);
  EXPECT_EQ(field.text(), "72,5 kg");
  // Enter and the "!" share a frame, so the focus must go as soon as Enter is handled, not at the
  // end of the frame.
  s.engine.input().queue({Kind::Enter});
  s.engine.input().queue(engine::Input::Event::typed("!"));
  s.engine.frame(kFrame);
  EXPECT_EQ(field.text(), "72,5 kg") << "Enter lets the field go";
}

// The options hang directly below the closed box and exist on screen only while it is expanded, so
// their rectangles are fetched after the first tap.
TEST(WidgetInput, ADropDownOpensOnATapAndAnOptionTapChoosesIt) {
  Screen s;
  auto& object = s.widget(*s.canvas, "d");
  s.rect(object).setSize({600, 144});
  auto& dropdown = object.addComponent<engine::Dropdown>();
  dropdown.options = {"Feminino", "Masculino", "Prefiro não informar"};
  s.tap(s.on(object).centre());
  ASSERT_TRUE(dropdown.expanded());
  auto options = s.engine.layout().dropdownOptionRects(dropdown);
  ASSERT_EQ(options.size(), 3u);
  EXPECT_EQ(options[0].y, s.on(object).bottom());
  s.tap(options[2].centre());
  EXPECT_EQ(dropdown.value(), 2);
  EXPECT_FALSE(dropdown.expanded());
  s.tap(s.on(object).centre());
  // A tap outside the list closes it without a choice, so the value stays at the option picked
  // before.
  s.tap({5, 5});
  EXPECT_FALSE(dropdown.expanded()) << "a tap elsewhere closes the list";
  EXPECT_EQ(dropdown.value(), 2);
}

struct ScrollingList : Screen {
  engine::ScrollView* scroll;
  std::vector<SceneObject*> rows;
  // Sized in full before the constructor's body runs, because the buttons hold references to its
  // elements; growing it later would move them.
  std::vector<int> clicks = std::vector<int>(20);

  ScrollingList() {
    auto& view = widget(*canvas, "view");
    // The window runs from 100 to 860 pixels, which is 1520 canvas units.
    rect(view).stretch({0, 200, 0, 200});
    scroll = &view.addComponent<engine::ScrollView>();
    // Counted into the length of the content, the negative padding would make it 3700 instead of
    // 4000 units and put the last row out of reach.
    view.addComponent<engine::VerticalLayout>().setPaddingBottom(-300);
    for (int i = 0; i < 20; ++i) {
      auto& row = button(view, "row" + std::to_string(i), clicks[i]).object();
      row.addComponent<engine::LayoutElement>().setPreferredHeight(200);
      rows.push_back(&row);
    }
    engine.layout().update();
  }
};

TEST(ScrollView, TheWheelScrollsAndTheLastRowCanBeReached) {
  ScrollingList s;
  // 20 rows of 200 in a window of 1520: the last row can come into view, negative padding or not.
  EXPECT_FLOAT_EQ(s.scroll->maxPosition(), 4000 - 1520);
  // The wheel acts on what is under the pointer, so the pointer is first moved over the window.
  s.engine.input().queue({Kind::PointerMove, {270, 480}});
  s.engine.input().queue(engine::Input::Event::scrolled(-3));
  s.engine.frame(kFrame);
  // Three steps of 120 units each; in pixels the rows go up by 180.
  EXPECT_FLOAT_EQ(s.scroll->position(), 360);
  EXPECT_EQ(s.on(*s.rows[0]).y, 100 - 180);
  // A position past the end is held to the maximum of 2480, which brings the end of the last row
  // to 100 + (4000 - 2480) / 2 = 860, the bottom of the window.
  s.scroll->scrollTo(1e9f);
  Rect last = s.on(*s.rows[19]);
  EXPECT_EQ(last.bottom(), 860);
  s.tap(last.centre());
  EXPECT_EQ(s.clicks[19], 1);
}

TEST(ScrollView, ClipsWhatIsScrolledOutOfItsWindow) {
  ScrollingList s;
  Rect hidden = s.on(*s.rows[19]);
  EXPECT_GT(hidden.y, 960);
  Rect partly = s.on(*s.rows[7]);  // from 800 to 900 on screen; the window ends at 860
  // This point is inside the row's rectangle and on the screen but below the window, so clipping
  // alone keeps the press out.
  s.tap({partly.x + 10, 880});
  EXPECT_EQ(s.clicks[7], 0) << "the part below the window takes no press";
  s.tap({partly.x + 10, 850});
  EXPECT_EQ(s.clicks[7], 1);
}

// The press starts on a button, so moving far enough must take it away from that button and give
// it to the scrolling.
TEST(ScrollView, ADragScrollsInsteadOfPressingAndGlidesAfterTheRelease) {
  ScrollingList s;
  Rect row = s.on(*s.rows[3]);
  s.pointer(Kind::PointerDown, row.centre());
  for (int i = 1; i <= 5; ++i)
    s.pointer(Kind::PointerMove, {row.centre().x, row.centre().y - 20.0f * i});
  EXPECT_FLOAT_EQ(s.scroll->position(), 200) << "100 pixels up: 200 canvas units";
  s.pointer(Kind::PointerUp, {row.centre().x, row.centre().y - 100});
  EXPECT_EQ(s.clicks[3], 0) << "a drag is no click";
  float released = s.scroll->position();
  s.engine.runFrames(5, kFrame);
  EXPECT_GT(s.scroll->position(), released) << "it glides on";
  // Ten seconds of frames. The velocity is compared with exactly 0, so the glide has to end and
  // not just fade towards zero.
  s.engine.runFrames(600, kFrame);
  EXPECT_EQ(s.scroll->velocity(), 0) << "and comes to rest";
}

// A long list of buttons of different heights (captions of one to four lines) in a column,
// below a heading, in a window: scrolled when `scrolled`, else laid out whole, overflowing.
struct LongList : Screen {
  static constexpr int kRows = 600;
  // The buttons refer to its elements, so it must keep its size once the rows are built.
  std::vector<int> clicks = std::vector<int>(kRows);
  std::vector<SceneObject*> rows;
  SceneObject* list = nullptr;
  engine::ScrollView* scroll = nullptr;

  explicit LongList(bool scrolled) {
    auto& view = widget(*canvas, "view");
    rect(view).stretch({0, 200, 0, 200});
    if (scrolled) scroll = &view.addComponent<engine::ScrollView>();
    view.addComponent<engine::VerticalLayout>().setSpacing(10);
    widget(view, "heading").addComponent<engine::LayoutElement>().setPreferredHeight(300);
    list = &widget(view, "list");
    list->addComponent<engine::VerticalLayout>().setSpacing(6);
    for (int i = 0; i < kRows; ++i) {
      auto& row = button(*list, "row" + std::to_string(i), clicks[i]).object();
      auto& caption = widget(row, "Text");
      rect(caption).stretch({32, 0, 32, 0});
      // The lengths run through 1 to 250 without a pattern between neighbours: row 0 has 1
      // character, row 1 has 38, row 7 has 10. Wrongly guessed heights of unseen rows would thus
      // show up as shifted rows.
      caption.addComponent<engine::Label>(std::string(1 + (i * 37) % 250, 'x'));
      rows.push_back(&row);
    }
    engine.layout().update();
  }
  engine::Label& caption(int row) {
    return *rows[static_cast<std::size_t>(row)]->child(0).getComponent<engine::Label>();
  }
};

// Row by row against the whole layout: every row that the window shows is laid out where the
// whole layout puts it (moved by the scrolling), and none is laid out anywhere else.
void expectRowsOfTheWholeLayout(LongList& scrolled, LongList& whole) {
  scrolled.engine.layout().update();
  whole.engine.layout().update();
  const Rect window = scrolled.rect(scrolled.canvas->child(0)).screenRect();
  // The distance the list has moved by scrolling. Added to a row of the whole layout, it gives the
  // place where the scrolled one must put that row.
  const float shift = scrolled.on(*scrolled.list).y - whole.on(*whole.list).y;
  int laidOut = 0;
  for (int i = 0; i < LongList::kRows; ++i) {
    const auto& row = scrolled.rect(*scrolled.rows[static_cast<std::size_t>(i)]);
    Rect expected = whole.rect(*whole.rows[static_cast<std::size_t>(i)]).screenRect();
    expected.y += shift;
    if (row.laidOut()) {
      ++laidOut;
      EXPECT_EQ(row.screenRect(), expected) << "row " << i;
      EXPECT_EQ(row.clipRect(), window) << "row " << i;
    } else {
      // A row may be left out only if no part of it would show in the window.
      EXPECT_EQ(expected.intersect(window).height, 0) << "row " << i << " is in view, not laid out";
    }
  }
  // The two bounds keep the loop from passing for the wrong reason: with no row laid out, or with
  // the whole list laid out in spite of the window.
  EXPECT_GT(laidOut, 0);
  EXPECT_LT(laidOut, LongList::kRows / 4) << "the rows out of sight are not laid out";
}

TEST(ScrollView, ALongListLaysOutTheRowsInViewWhereTheWholeLayoutPutsThem) {
  LongList scrolled(true);
  LongList whole(false);
  for (auto* list : {&scrolled, &whole}) {
    const Rect rows = list->on(*list->list);
    ASSERT_GT(rows.height, 10 * 960) << "the list is many screens long";
  }
  // The list keeps its whole length: the window reaches its last row and no further.
  const Rect lastRow = whole.on(*whole.rows.back());
  const Rect window = scrolled.on(scrolled.canvas->child(0));
  const float top = whole.on(whole.canvas->child(0)).y;
  // The distance from the top of the content to the end of the last row, less the window, is in
  // pixels; times 2 it is in the scroll view's canvas units.
  EXPECT_FLOAT_EQ(scrolled.scroll->maxPosition(), (lastRow.bottom() - top - window.height) * 2);
  // Small steps, long jumps, a fraction, a position past the end and a jump back, so that rows are
  // found from both directions.
  const float positions[] = {0, 333, 5000, 12345.5f, 20000, 1e9f, 700};
  for (float position : positions) {
    scrolled.scroll->scrollTo(position);
    SCOPED_TRACE("scrolled to " + std::to_string(position));
    expectRowsOfTheWholeLayout(scrolled, whole);
  }
  // A caption that grows moves every row after it, in view or not.
  scrolled.scroll->scrollTo(3000);
  // Both lists get the same change, so the whole layout remains a valid yardstick.
  for (auto* list : {&scrolled, &whole})
    list->caption(10).setText(std::string(900, 'y'));
  expectRowsOfTheWholeLayout(scrolled, whole);
}

TEST(ScrollView, APressInALongListReachesTheRowUnderIt) {
  LongList s(true);
  s.scroll->scrollTo(40000);
  s.engine.layout().update();
  // The first row that shows whole in the window, wherever the scrolling left it.
  const Rect window = s.on(s.canvas->child(0));
  int shown = -1;
  for (int i = 0; i < LongList::kRows && shown < 0; ++i) {
    const auto& row = s.rect(*s.rows[static_cast<std::size_t>(i)]);
    if (row.laidOut() && row.screenRect().y >= window.y) shown = i;
  }
  // Makes sure that the scrolling really went deep into the list before the press is judged.
  ASSERT_GT(shown, 100);
  s.tap(s.on(*s.rows[static_cast<std::size_t>(shown)]).centre());
  EXPECT_EQ(s.clicks[static_cast<std::size_t>(shown)], 1);
  // The sum over the rows shows that no other row received the press as well.
  int pressed = 0;
  for (int c : s.clicks)
    pressed += c;
  EXPECT_EQ(pressed, 1) << "one press, one row";
}

}  // namespace

namespace {

// A phone turned sideways keeps its text's size: the reference turns with the screen.
TEST(CanvasScaler, FitsTheReferenceTurnedAsTheScreenIs) {
  // Takes the reference as 1080 by 1920, swapped for a screen wider than it is high, then the
  // smaller of the two ratios. For 1600 by 720 that is the smaller of 1600 / 1920 and 720 / 1080,
  // or 2 / 3; for the square, 1000 / 1920 = 0.52083.
  const engine::CanvasScaler scaler;
  const struct {
    float width, height, scale;
  } cases[] = {{540, 960, 0.5f},      {960, 540, 0.5f},      {1080, 1920, 1},
               {1920, 1080, 1},       {1200, 1920, 1},       {1920, 1200, 1},
               {720, 1600, 2.0f / 3}, {1600, 720, 2.0f / 3}, {1000, 1000, 0.52083f}};
  for (const auto& c : cases)
    EXPECT_NEAR(scaler.scaleFactor(c.width, c.height), c.scale, 1e-4f)
        << c.width << "x" << c.height;
}

}  // namespace
