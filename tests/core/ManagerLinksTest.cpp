#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "core/IndiceAux.h"
#include "core/ManagerLinks.h"
#include "health/GerenciadorAguaCafe.h"
#include "platform/engine/Label.h"
#include "platform/engine/Random.h"
#include "tests/support/ConsoleHarness.h"

namespace {

AppOptions onScreen(int width, int height) {
  AppOptions options;
  options.screenWidth = width;
  options.screenHeight = height;
  return options;
}

struct PaddingCase {
  int width;
  int height;
  int padding;
};

class MenuPadding : public testing::TestWithParam<PaddingCase> {};

TEST_P(MenuPadding, FollowsTheScreenRatioWithTheLastMatchingRule) {
  const auto& c = GetParam();
  ConsoleHarness run(onScreen(c.width, c.height));
  EXPECT_EQ(run.object("Canvas/BannerMenu")["components"]["VerticalLayout"]["paddingBottom"],
            c.padding);
}

// The scene sets 100; below a ratio of 0.4 the hub leaves it.
INSTANTIATE_TEST_SUITE_P(Ratios, MenuPadding,
                         testing::Values(PaddingCase{1080, 1920, -200}, PaddingCase{720, 1600, 0},
                                         PaddingCase{1200, 1920, -300}, PaddingCase{600, 1600, 100},
                                         PaddingCase{800, 2000, 0}, PaddingCase{1000, 2000, -200}));

TEST(MenuPadding, RuleBoundariesAreInclusive) {
  EXPECT_EQ(ManagerLinks::paddingParaRazao(0.3999, 7), 7);
  EXPECT_EQ(ManagerLinks::paddingParaRazao(0.4, 7), 0);
  EXPECT_EQ(ManagerLinks::paddingParaRazao(0.5, 7), -200);
  EXPECT_EQ(ManagerLinks::paddingParaRazao(0.6, 7), -300);
}

struct BookCase {
  int livro;
  const char* scene;
  const char* list;  // nullptr: no list
  bool indexButton;
};

class BookTable : public testing::TestWithParam<BookCase> {};

TEST_P(BookTable, OpensTheRightSceneAndList) {
  const auto& c = GetParam();
  ConsoleHarness run;
  ManagerLinks* hub = run.engine().find("Canvas")->getComponent<ManagerLinks>();
  hub->IndiceLivro(c.livro);
  ASSERT_EQ(run.script("frames 1\npress btlista\n"), 0) << run.err();
  auto dump = run.dump();
  EXPECT_EQ(dump["scene"], c.scene);
  EXPECT_EQ(dump["shared"]["IndiceAux.Livros"], c.livro);
  EXPECT_EQ(run.object("Canvas/canvasBts")["shown"], false) << "btlista always hides the buttons";
  for (const auto& entry : dump["objects"]) {
    std::string name = entry["name"];
    if (name.rfind("indice", 0) != 0 || entry["path"] != "Canvas/" + name) continue;
    EXPECT_EQ(entry["shown"], c.list != nullptr && name == c.list) << name;
  }
  run.engine().find("Canvas")->getComponent<ManagerLinks>()->Home();
  ASSERT_EQ(run.script("frames 1\n"), 0) << run.err();
  EXPECT_EQ(run.object("Canvas/BannerMenu/btIndice")["shown"], c.indexButton);
}

INSTANTIATE_TEST_SUITE_P(
    Books, BookTable,
    testing::Values(BookCase{0, "indiceLivro", "indiceBiblia", true},
                    BookCase{1, "indiceLivro", "indiceGuiaMedicoSaudeDigital", true},
                    BookCase{2, "indiceLivro", "indiceBucal1", true},
                    BookCase{3, "indiceLivro", "indiceBucal2", true},
                    BookCase{4, "indiceLivro", nullptr, false},
                    BookCase{5, "indiceLivro", "indiceBocalCapaDura", true},
                    BookCase{6, "indiceLivroDigital", "indiceGuiaMedicoSaudeDigital", true},
                    BookCase{7, "indiceLivroDigital", "indiceGuiaMedicinaDigital", true},
                    BookCase{8, "indiceLivro", nullptr, false},
                    BookCase{-1, "indiceLivro", nullptr, false}));

TEST(SharedValues, StartFromTheirInitialValuesAndSentinels) {
  ConsoleHarness run;
  EXPECT_EQ(run.dump()["shared"], engine::Json::parse(R"({
    "GerenciadorAguaCafe.tipoParamscene": 0, "GerenciadorMedidas.tipoParamscene": 0,
    "GerenciadorAguaCafe.idPreatendimento": "_", "GerenciadorAguaCafe.idPreatendimentoDt": "_",
    "IndiceAux.Livros": 0})"));
}

TEST(SharedValues, HomeAndTheVoiceButtonResetTheTopicToItsSentinels) {
  ConsoleHarness run;
  GerenciadorAguaCafe::idPreatendimento = "7";
  GerenciadorAguaCafe::idPreatendimentoDt = "10";
  ASSERT_EQ(run.script("press btLivro2\npress btHome\n"), 0) << run.err();
  EXPECT_EQ(GerenciadorAguaCafe::idPreatendimento, "_");
  EXPECT_EQ(GerenciadorAguaCafe::idPreatendimentoDt, "null");
  EXPECT_EQ(IndiceAux::Livros, 2) << "loading a scene resets nothing";
  GerenciadorAguaCafe::idPreatendimento = "7";
  run.engine().find("Canvas")->getComponent<ManagerLinks>()->btInteligenciaArtificial();
  EXPECT_EQ(GerenciadorAguaCafe::idPreatendimento, "_");
  EXPECT_EQ(GerenciadorAguaCafe::idPreatendimentoDt, "null");
}

TEST(Banner, IsDrawnAtRandomInPrincipalOnly) {
  for (std::uint64_t seed : {1u, 2u, 3u, 42u}) {
    AppOptions options;
    options.seed = seed;
    ConsoleHarness run(options);
    EXPECT_EQ(run.object("Canvas/BannerObj")["components"]["RawImage"]["texture"],
              "Banners/Banner0");
    ASSERT_EQ(run.script("press Canvas/BannerMenu/Ferramentas/btIMC\n"), 0);
    run.engine().loadScene("principal");
    ASSERT_EQ(run.script("frames 2\n"), 0);
    engine::Random expected(seed);
    EXPECT_EQ(run.object("Canvas/BannerObj")["components"]["RawImage"]["texture"],
              "Banners/Banner" + std::to_string(expected.range(0, 5)))
        << "seed " << seed;
  }
}

TEST(Panels, TheARPanelTogglesAndTheReminderOpensAndCloses) {
  ConsoleHarness run;
  EXPECT_EQ(run.object("Canvas/BannerMenu/objTeleConsulta")["shown"], true)
      << "shown because objCovid is set";
  ASSERT_EQ(run.script("press btRealidadeAumentada\n"), 0);
  EXPECT_EQ(run.object("Canvas/BannerMenu/painelRA")["shown"], true);
  ASSERT_EQ(run.script("press btFecharRA\npress btLembrete\n"), 0);
  EXPECT_EQ(run.object("Canvas/BannerMenu/painelRA")["shown"], false);
  EXPECT_EQ(run.object("Canvas/BannerMenu/painelLembrete")["shown"], true);
  ASSERT_EQ(run.script("press btFecharLembrete\n"), 0);
  EXPECT_EQ(run.object("Canvas/BannerMenu/painelLembrete")["shown"], false);
  EXPECT_EQ(run.object("Canvas/BannerMenu/painelCarregando")["shown"], false);
}

// A scene whose hub has the teleconsultation entry but no Covid object.
TEST(Panels, TheTeleconsultationEntryStaysAsSetWithoutTheCovidObject) {
  ConsoleHarness run;
  auto& e = run.engine();
  e.registerScene("teste", [](engine::Engine& en) {
    auto& root = en.createObject("Canvas");
    auto& hub = root.addComponent<ManagerLinks>();
    auto& entry = root.createChild("objTeleConsulta");
    entry.setActive(false);
    hub.objTeleConsulta = &entry;
  });
  e.loadScene("teste");
  ASSERT_EQ(run.script("frames 2\n"), 0);
  EXPECT_EQ(run.object("Canvas/objTeleConsulta")["shown"], false);
}

TEST(Links, OpenTheConfiguredPages) {
  ConsoleHarness run;
  ASSERT_EQ(run.script("press btLeiaMais\npress btLoja\npress btCovid\n"
                       "press btPortalTeleconsulta\n"),
            0)
      << run.err();
  EXPECT_EQ(
      run.events(),
      (std::vector<std::string>{
          "leave-full-screen", "open-url https://example.org/livros/saude-da-familia",
          "open-url https://example.org/loja", "open-url https://example.org/docs/covid-19.pdf",
          "open-url https://example.org/teleconsulta"}));
}

TEST(PreAtendimento, StoresTheFirstLabelOfTheSelectedElement) {
  ConsoleHarness run;
  auto& e = run.engine();
  auto& topic = e.createObject("topico");
  auto& button = topic.createChild("Button");
  button.addComponent<engine::Label>("12");
  auto* hub = e.find("Canvas")->getComponent<ManagerLinks>();
  e.setSelected(&button);
  hub->btPreAtendimento(0);
  EXPECT_EQ(GerenciadorAguaCafe::idPreatendimento, "12");
  EXPECT_TRUE(run.logged("W name: 12"));
}

}  // namespace

namespace {

// Both menus group every button in cards, each headed by its icon, the book camera's first.
TEST(Menu, GroupsEveryButtonInCardsWithIconsTheBookCameraFirst) {
  for (const char* scene : {"principal_2", "principal"}) {
    SCOPED_TRACE(scene);
    AppOptions options;
    options.scene = scene;
    ConsoleHarness run(options);
    ASSERT_EQ(run.script("frames 1\n"), 0) << run.err();
    const std::string menu = "Canvas/BannerMenu/";
    std::string firstButton;
    int cards = 0;
    const engine::Json dump = run.dump();
    for (const auto& object : dump["objects"]) {
      const std::string path = object["path"];
      if (path.rfind(menu, 0) != 0 || !object["shown"].get<bool>()) continue;
      const std::string inMenu = path.substr(menu.size());
      const auto slash = inMenu.find('/');
      if (object["components"].contains("Button") && firstButton.empty()) firstButton = inMenu;
      if (object["components"].contains("Button") && slash == std::string::npos &&
          inMenu != "btIndice")
        ADD_FAILURE() << inMenu << " is a button outside the menu's cards";
      if (inMenu.ends_with("/Cabecalho/Icone")) {
        ++cards;
        const std::string card = inMenu.substr(0, slash);
        EXPECT_EQ(object["components"]["RawImage"]["texture"], "Menu/" + card);
      }
    }
    EXPECT_EQ(firstButton, "Camera/btRealidadeAumentada");
    EXPECT_GE(cards, 6);
    EXPECT_TRUE(run.logLines().end() == std::find_if(run.logLines().begin(), run.logLines().end(),
                                                     [](const std::string& line) {
                                                       return line.find("scene texture missing") !=
                                                              std::string::npos;
                                                     }));
  }
}

}  // namespace
