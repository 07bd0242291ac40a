#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/engine/Camera.h"
#include "platform/engine/Collider.h"
#include "platform/engine/Picking.h"
#include "platform/engine/Renderer.h"
#include "platform/tracking/ImageTarget.h"
#include "tests/support/ConsoleHarness.h"

namespace {

// Remembers every press it picked, with the frame it happened in.
class Picker : public engine::ComponentOf<Picker> {
 public:
  static constexpr std::string_view kTypeName = "Picker";
  std::vector<std::string> picked;
  int held = 0;
  void update() override {
    if (auto* hit = engine::pickUnderPointer(engine())) picked.push_back(hit->name());
    if (engine().input().pointerHeld()) ++held;
  }
};

void buildPalco(engine::Engine& engine) {
  auto& camera = engine.createObject("ARCamera");
  camera.setLocalPosition({0, 0, -10});
  camera.addComponent<engine::Camera>();
  auto& alvo = engine.createObject("Capalivro");
  alvo.addComponent<tracking::ImageTarget>();
  auto& botao = alvo.createChild("btSim");
  botao.setLocalPosition({1, 1, 0});
  botao.addComponent<engine::Collider>();
  botao.addComponent<engine::Renderer>();
  auto& escondido = alvo.createChild("btNao");
  escondido.setLocalPosition({-1, 1, 0});
  escondido.addComponent<engine::Collider>();
  escondido.setActive(false);
  alvo.addComponent<Picker>();
}

struct Palco {
  ConsoleHarness run;
  Palco() {
    run.engine().registerScene("palco", buildPalco);
    EXPECT_TRUE(run.engine().loadSceneNow("palco"));
    run.engine().frame(run.app().frameSeconds());
  }
  Picker& picker() { return *run.engine().find("Capalivro")->getComponent<Picker>(); }
};

TEST(TouchCommand, PressesTheObjectForOneFrameThenReleases) {
  Palco palco;
  ASSERT_EQ(palco.run.script("touch btSim\n"), 0) << palco.run.err();
  EXPECT_EQ(palco.picker().picked, std::vector<std::string>{"btSim"});
  EXPECT_EQ(palco.picker().held, 1);
  EXPECT_FALSE(palco.run.engine().input().pointerHeld());
}

TEST(TouchCommand, FailsOnHiddenOrUnknownObjects) {
  for (const char* line : {"touch btNao\n", "touch nada\n", "touch\n"}) {
    Palco palco;
    EXPECT_EQ(palco.run.script(line), 2) << line;
    EXPECT_NE(palco.run.err().find("error: line 1:"), std::string::npos);
    EXPECT_TRUE(palco.picker().picked.empty());
  }
}

TEST(PointerCommand, RawEventsAtScreenPoints) {
  Palco palco;
  auto* camera = engine::mainCamera(palco.run.engine());
  auto at = camera->worldToScreen({1, 1, 0});
  std::string script = "pointer down " + std::to_string(at->x) + " " + std::to_string(at->y) +
                       "\nframes 3\npointer up 0 0\npointer down 1 1\n";
  ASSERT_EQ(palco.run.script(script), 0) << palco.run.err();
  EXPECT_EQ(palco.picker().picked, std::vector<std::string>{"btSim"});
  EXPECT_EQ(palco.picker().held, 5);
  for (const char* bad : {"pointer left 1 2\n", "pointer down 1\n", "pointer up x 2\n"}) {
    Palco other;
    EXPECT_EQ(other.run.script(bad), 2) << bad;
  }
}

TEST(TrackCommand, ReportsAndRunsAFrame) {
  Palco palco;
  auto frames = palco.run.engine().clock().frameCount();
  ASSERT_EQ(palco.run.script("track Capalivro TRACKED WRONG_SCALE\n"), 0) << palco.run.err();
  EXPECT_EQ(palco.run.engine().clock().frameCount(), frames + 1);
  auto target = palco.run.object("Capalivro")["components"]["ImageTarget"];
  EXPECT_EQ(target["status"], "TRACKED");
  EXPECT_EQ(target["statusInfo"], "WRONG_SCALE");
}

// A pose places the page: with or without the status information, with or without the angles;
// the dump then gives the button's rectangle where the page put it.
TEST(TrackCommand, APosePlacesThePageAndTheDumpSaysWhereItsContentIs) {
  struct Case {
    const char* line;
    engine::Vector3 position;
    engine::Vector3 euler;
  };
  for (const Case& c :
       {Case{"track Capalivro TRACKED pose 0.5 -0.25 4\n", {0.5f, -0.25f, 4}, {}},
        Case{"track Capalivro TRACKED NORMAL pose 0 0 6 0 30 -5\n", {0, 0, 6}, {0, 30, -5}}}) {
    Palco palco;
    ASSERT_EQ(palco.run.script(c.line), 0) << palco.run.err();
    auto object = palco.run.object("Capalivro");
    auto pose = object["components"]["ImageTarget"]["pose"];
    EXPECT_EQ(pose["position"], nlohmann::json({c.position.x, c.position.y, c.position.z}));
    EXPECT_EQ(pose["euler"], nlohmann::json({c.euler.x, c.euler.y, c.euler.z}));
    EXPECT_EQ(object["components"]["Transform"]["localPosition"], pose["position"]);
    engine::SceneObject* botao = palco.run.engine().find("Capalivro/btSim");
    ASSERT_NE(botao, nullptr);
    auto rect = palco.run.object("Capalivro/btSim")["screenRect"];
    ASSERT_TRUE(rect.is_array()) << c.line;
    auto expected = engine::mainCamera(palco.run.engine())
                        ->screenRect(*botao, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f});
    ASSERT_TRUE(expected);
    EXPECT_NEAR(rect[0].get<float>(), expected->x, 1e-3);
    EXPECT_NEAR(rect[2].get<float>(), expected->width, 1e-3);
  }
}

TEST(TrackCommand, UnknownStatusOrTargetEndsTheScriptWithStatusTwo) {
  for (const char* line :
       {"track Capalivro LOST\n", "track Capalivro TRACKED DARK\n", "track Outro TRACKED\n",
        "track Capalivro\n", "track Capalivro TRACKED NORMAL extra\n",
        "track Capalivro TRACKED pose 0 0\n", "track Capalivro TRACKED pose 0 0 0.4 10\n",
        "track Capalivro TRACKED NORMAL pose 0 0 0.4 0 0 0 7\n",
        "track Capalivro TRACKED pose 0 x 0.4\n", "track Capalivro TRACKED NORMAL posed 0 0 1\n"}) {
    Palco palco;
    EXPECT_EQ(palco.run.script(line), 2) << line;
    EXPECT_NE(palco.run.err().find("error: line 1: track"), std::string::npos) << palco.run.err();
    EXPECT_EQ(palco.run.object("Capalivro")["components"]["ImageTarget"]["status"], "NO_POSE");
  }
}

}  // namespace
