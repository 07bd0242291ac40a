#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>
#include <vector>

#include "platform/engine/Button.h"
#include "platform/engine/Label.h"
#include "platform/engine/Layout.h"
#include "platform/engine/LayoutElement.h"
#include "platform/engine/RectTransform.h"
#include "platform/engine/ScrollView.h"
#include "scenes/SceneCatalogue.h"
#include "tests/support/ConsoleHarness.h"

namespace {

using engine::SceneObject;

// A screen: a scene at a size, and what is done on it first (opening a popup, a deeper level).
struct Screen {
  std::string scene;
  std::string script;
  int width;
  int height;
};

// The states beyond each scene's first screen whose widgets only show after a press.
const std::vector<std::pair<std::string, std::string>>& openedStates() {
  static const std::vector<std::pair<std::string, std::string>> states = {
      {"principal_2", "press btRealidadeAumentada\n"},
      {"principal_2", "press btLembrete\n"},
      {"Config", "press btApagaDadosApp\n"},
      {"Config", "press btApagaDadosApp\npress btConfirma\n"},
      {"indiceLivro", "press btlista\n"},
      {"CheckUp", "press btGestantes\n"},
      {"CheckUp", "press btCriancas\npress NavCriancas_0\n"},
      {"CheckUp", "press btCriancas\npress NavCriancas_0\npress btDicas\n"},
      {"Vacinas2", "press btCriancas\n"},
      {"principal_2", "press btBatimentosCardiacos\n"},
      {"principal_2", "press btBatimentosCardiacos\npress btParametros\n"},
      {"principal_2", "press btPressao\npress btGravar\n"},
      {"AguaCafe", "press btMais\npress btMais\n"},
      {"IMC", "type peso 80\ntype altura 170\npress btCalcular\nwait 2\n"},
      {"AI_BuscaPorVoz", "press btAudioVoz\n"},
      {"livros", "press btVideoTelaCheia\n"},
      {"livros", "press btClosePainelRA\n"},
  };
  return states;
}

void PrintTo(const Screen& screen, std::ostream* out) {
  *out << screen.scene << " at " << screen.width << "x" << screen.height << " after \""
       << screen.script << "\"";
}

std::vector<Screen> everyScreen() {
  std::vector<Screen> screens;
  for (const auto& [width, height] : {std::pair{540, 960}, std::pair{1080, 1920}}) {
    for (std::string_view name : scenes::kSceneNames)
      screens.push_back({std::string(name), "", width, height});
    for (const auto& [scene, script] : openedStates())
      screens.push_back({scene, script, width, height});
  }
  return screens;
}

std::string nameOf(const testing::TestParamInfo<Screen>& info) {
  std::string name =
      info.param.scene + "_" + std::to_string(info.param.width) + "_" + std::to_string(info.index);
  for (char& c : name) {
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  }
  return name;
}

AppOptions options(const Screen& screen) {
  AppOptions o = ConsoleHarness::defaults();
  o.scene = screen.scene;
  o.screenWidth = screen.width;
  o.screenHeight = screen.height;
  return o;
}

const engine::RectTransform& rectOf(const SceneObject& object) {
  return *object.getComponent<engine::RectTransform>();
}

class ScreenLayout : public testing::TestWithParam<Screen> {
 protected:
  ScreenLayout() : run(options(GetParam())) {}
  void SetUp() override { ASSERT_EQ(run.script(GetParam().script), 0) << run.err(); }
  engine::Engine& engine() { return run.engine(); }
  // The components of type T on the widgets laid out on the screen.
  template <class T>
  std::vector<T*> shown() {
    engine().layout().update();
    std::vector<T*> found;
    for (const engine::Widget& widget : engine().layout().drawOrder()) {
      if (auto* c = widget.object->getComponent<T>()) found.push_back(c);
    }
    return found;
  }
  // Scrolls every scroll view above the object so that its centre is in the middle of the view.
  void bringIntoView(SceneObject& object) {
    for (SceneObject* up = object.parent(); up; up = up->parent()) {
      auto* scroll = up->getComponent<engine::ScrollView>();
      if (!scroll) continue;
      engine().layout().update();
      const auto& view = rectOf(*up);
      const float units = (rectOf(object).screenRect().centre().y - view.screenRect().centre().y) /
                          view.pixelScale().y;
      scroll->scrollTo(scroll->position() + units);
    }
    engine().layout().update();
  }
  // The label's text as the layout wraps it, against its rectangle.
  void expectFits(const engine::Label& label, bool height) {
    const auto& rect = rectOf(label.object()).screenRect();
    const auto block = engine().layout().measure(label);
    EXPECT_LE(block.width, rect.width + 0.5f)
        << label.object().path() << " at " << GetParam().width << ": \"" << label.text() << "\"";
    if (height) {
      EXPECT_LE(block.height, rect.height + 0.5f)
          << label.object().path() << " at " << GetParam().width << ": \"" << label.text() << "\"";
    }
  }

  ConsoleHarness run;
};

// The popup in front, if one is shown: the buttons behind it are out of reach on purpose.
const SceneObject* frontPopup(engine::Engine& engine) {
  const SceneObject* front = nullptr;
  for (const engine::Widget& widget : engine.layout().drawOrder()) {
    if (engine::isOverlay(*widget.object)) front = widget.object;
  }
  return front;
}

bool inside(const SceneObject& object, const SceneObject* ancestor) {
  for (const SceneObject* up = &object; up; up = up->parent()) {
    if (up == ancestor) return true;
  }
  return false;
}

TEST_P(ScreenLayout, APressAtTheCentreOfEveryButtonReachesThatButton) {
  int checked = 0;
  for (engine::Button* button : shown<engine::Button>()) {
    SceneObject& object = button->object();
    if (const SceneObject* popup = frontPopup(engine()); popup && !inside(object, popup)) continue;
    const auto& rect = rectOf(object);
    // An entry template kept in its list at scale 0 is not on the screen.
    if (!button->interactable || rect.pixelScale().x == 0 || rect.pixelScale().y == 0) continue;
    bringIntoView(object);
    const float least = engine().theme().minTapTarget * rect.pixelScale().y - 0.5f;
    EXPECT_GE(rect.screenRect().height, least) << object.path() << " is lower than a tap target";
    EXPECT_GE(rect.screenRect().width, least) << object.path() << " is narrower than a tap target";
    EXPECT_EQ(engine().widgetInput().widgetAt(rect.screenRect().centre()), &object)
        << object.path() << " at " << GetParam().width;
    ++checked;
  }
  EXPECT_GT(checked, 0) << "no button on " << GetParam().scene;
}

TEST_P(ScreenLayout, NoLabelsTextOverflowsItsRectangle) {
  for (engine::Label* label : shown<engine::Label>()) {
    if (label->text().empty() || rectOf(label->object()).pixelScale().x == 0) continue;
    expectFits(*label, true);
  }
}

// However long, a text wraps to its rectangle's width; in the page's flow, its rectangle grows
// to hold every line. A title or a way back pinned in a bar keeps the bar's height.
TEST_P(ScreenLayout, VeryLongTextsWrapInsideTheirRectangles) {
  std::string longText;
  for (int i = 0; i < 12; ++i)
    longText += "Saúde em família, todos os dias, com atenção e cuidado. ";
  longText += std::string(120, 'x');
  std::vector<engine::Label*> labels;
  for (engine::Label* label : shown<engine::Label>()) {
    if (label->richText() || rectOf(label->object()).pixelScale().x == 0) continue;
    label->setText(longText);
    labels.push_back(label);
  }
  auto pinned = [](const SceneObject& object) {
    for (const SceneObject* up = &object; up; up = up->parent()) {
      auto* element = up->getComponent<engine::LayoutElement>();
      if (element && element->ignoreLayout()) return true;
    }
    return false;
  };
  engine().layout().update();
  for (engine::Label* label : labels) {
    expectFits(*label, !pinned(label->object()));
    EXPECT_GT(engine().layout().measure(*label).lines, 1) << label->object().path();
  }
}

// What every frame of the screen's own scripts changed reached the layout: the layout kept over
// a second of frames is the one made from nothing at its end, and a screen that moved nothing
// was not laid out again.
TEST_P(ScreenLayout, FramesLeaveNoStaleLayoutAndAStillScreenIsNotLaidOut) {
  auto placed = [this] {
    std::vector<std::pair<const SceneObject*, engine::Rect>> all;
    for (const engine::Widget& widget : engine().layout().drawOrder())
      all.emplace_back(widget.object, widget.rect->screenRect());
    return all;
  };
  auto fresh = [&] {
    engine().layout().invalidateAll();
    engine().layout().update();
    return placed();
  };
  const auto before = fresh();
  const auto passes = engine().layout().version();
  for (int i = 0; i < 60; ++i) {
    engine().frame(1.0 / 60);
    engine().layout().update();
  }
  const auto kept = placed();
  const bool laidOut = engine().layout().version() != passes;
  EXPECT_EQ(kept, fresh());
  EXPECT_TRUE(kept != before || !laidOut) << "nothing moved, yet the screen was laid out";
}

INSTANTIATE_TEST_SUITE_P(EveryScene, ScreenLayout, testing::ValuesIn(everyScreen()), nameOf);

}  // namespace
