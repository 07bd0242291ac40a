/*
 * Drives the CheckUp scene through ConsoleHarness, mixing scripted presses with direct calls on
 * its ControleChecdkup component, and compares what is shown with the text assets on disk. The
 * choices run from person to filter to information, and tipo_pessoa and filtro_pessoa carry the
 * first two along until a text path is formed from them. Most steps therefore depend on the
 * presses before them. Tests that need no scene call caminhoTexto directly, or build a small
 * engine over a temporary folder.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "health/ControleChecdkup.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Label.h"
#include "platform/engine/Resources.h"
#include "tests/support/ConsoleHarness.h"
#include "tests/support/TempFolder.h"

namespace {

// Names of objects under Canvas/NavRoot, each of which must exist there because mostrados()
// dereferences what find returns. Expected lists in the tests have to follow this order, not the
// order in which levels were opened.
const std::vector<std::string> kNiveis = {
    "NavGeral",   "NavCriancas",  "NavAdolecentes", "NavHomens",       "NavMulheres",
    "NavIdosos",  "NavGestantes", "NavRespostas",   "NavConteudoResp", "btVoltarN1",
    "btVoltarN2", "btVoltarN3",   "btBtGeral"};

class CheckUpScreen : public ::testing::Test {
 protected:
  static AppOptions naTela() {
    AppOptions options;
    options.scene = "CheckUp";
    return options;
  }
  // The harness must load the scene before the body looks up the component. guia points into the
  // scene held by run and owns nothing.
  CheckUpScreen() : run(naTela()) {
    guia = run.engine().find("Canvas")->getComponent<ControleChecdkup>();
  }
  // A fatal assertion here leaves only this helper: the test is marked as failed but carries on
  // with its next line.
  void roda(const std::string& linhas) { ASSERT_EQ(run.script(linhas), 0) << run.err(); }
  // The names of the level objects now shown, in the order of kNiveis.
  std::vector<std::string> mostrados() {
    std::vector<std::string> nomes;
    for (const auto& nome : kNiveis) {
      if (run.engine().find("Canvas/NavRoot/" + nome)->activeInHierarchy()) nomes.push_back(nome);
    }
    return nomes;
  }
  std::string texto() const { return guia->ConteudoResp->text(); }
  static std::string recurso(const std::string& caminho) {
    engine::Resources resources;
    resources.setRoot(ConsoleHarness::assets());
    auto loaded = resources.loadText("checkup/" + caminho);
    // A failed load returns a marker with the path, so a comparison fails with the missing name
    // instead of matching an empty text.
    return loaded ? *loaded : "(missing " + caminho + ")";
  }

  ConsoleHarness run;
  ControleChecdkup* guia = nullptr;
};

TEST_F(CheckUpScreen, OpensOnTheKindsOfPerson) {
  EXPECT_EQ(mostrados(), std::vector<std::string>{"NavGeral"});
  // Zero is also the value for children, as the next test shows, so these two fields alone cannot
  // tell the opening screen from a choice. The shown level does.
  EXPECT_EQ(guia->tipo_pessoa, 0);
  EXPECT_EQ(guia->filtro_pessoa, 0);
}

TEST_F(CheckUpScreen, ChildrenFilterFourTipsReadsItsText) {
  roda("press btCriancas\n");
  EXPECT_EQ(mostrados(), (std::vector<std::string>{"NavCriancas", "btVoltarN1", "btBtGeral"}));
  roda("press NavCriancas_4\n");
  EXPECT_EQ(mostrados(), (std::vector<std::string>{"NavRespostas", "btVoltarN2", "btBtGeral"}));
  roda("press btDicas\n");
  EXPECT_EQ(mostrados(), (std::vector<std::string>{"NavConteudoResp", "btVoltarN3", "btBtGeral"}));
  EXPECT_EQ(texto(), recurso("Dicas/Criancas_4"));
  EXPECT_EQ(guia->tipo_pessoa, 0);
  EXPECT_EQ(guia->filtro_pessoa, 4);
  EXPECT_TRUE(guia->ConteudoResp->richText());
}

TEST_F(CheckUpScreen, EveryChangeOfLevelDisplacesTheRootPanelAndTheSceneBringsItBack) {
  engine::SceneObject* root = run.engine().find("Canvas/NavRoot");
  const std::vector<std::pair<const char*, std::function<void()>>> mudancas = {
      {"SelecionaTipoPessoa", [this] { guia->SelecionaTipoPessoa(2); }},
      {"SelecionaFiltroPessoa", [this] { guia->SelecionaFiltroPessoa(1); }},
      {"SelecuinaTipoInfo", [this] { guia->SelecuinaTipoInfo(1); }},
      {"VoltaFiltroResult", [this] { guia->VoltaFiltroResult(); }},
      {"VoltaFiltroPessoa", [this] { guia->VoltaFiltroPessoa(); }},
      {"VoltaFiltroTipoPessoa", [this] { guia->VoltaFiltroTipoPessoa(); }}};
  for (const auto& [nome, mudanca] : mudancas) {
    // The values 5 and 7 are there to show that x and z survive; only y may change.
    root->setLocalPosition({5, 0, 7});
    mudanca();
    // Checked before a frame has run, so the call itself must move the panel down.
    EXPECT_EQ(root->localPosition(), (engine::Vector3{5, -2000, 7})) << nome;
    // Six frames make 0.1 seconds, which must leave the panel partway between -2000 and 0.
    run.engine().runFrames(6, 1.0 / 60);
    EXPECT_LT(root->localPosition().y, 0.0f) << nome;
    EXPECT_GT(root->localPosition().y, -2000.0f) << nome;
    // One more second is enough for y to reach exactly 0, and the next change starts again from
    // there.
    run.engine().runFor(1, 1.0 / 60);
    EXPECT_EQ(root->localPosition(), (engine::Vector3{5, 0, 7})) << nome;
  }
}

TEST_F(CheckUpScreen, BackFromTheTextKeepsPersonAndFilter) {
  roda("press btGestantes\npress NavGestantes_2\npress btExames\npress btVoltarN3\n");
  EXPECT_EQ(mostrados(), (std::vector<std::string>{"NavRespostas", "btVoltarN2", "btBtGeral"}));
  // No person or filter is chosen again here, so the path can only come from the values kept from
  // before the step back.
  roda("press btOutros\n");
  EXPECT_EQ(texto(), recurso("Outros/Gestantes_2"));
}

TEST_F(CheckUpScreen, BackFromTheInformationShowsTheSamePersonsPanel) {
  roda("press btMulheres\npress NavMulheres_1\npress btVoltarN2\n");
  EXPECT_EQ(mostrados(), (std::vector<std::string>{"NavMulheres", "btVoltarN1", "btBtGeral"}));
  EXPECT_EQ(guia->tipo_pessoa, 3);
  EXPECT_EQ(guia->filtro_pessoa, 1);
  roda("press NavMulheres_2\npress btConsultas\n");
  EXPECT_EQ(texto(), recurso("Consultas/Mulheres_2"));
}

TEST_F(CheckUpScreen, TheGuideStartResetsTheChoiceFromEveryLevel) {
  // The paths stop one, two and three levels deep. Each pass can begin with btIdosos because the
  // pass before it ended on the opening level.
  for (const char* caminho : {"press btIdosos\n", "press btIdosos\npress NavIdosos_1\n",
                              "press btIdosos\npress NavIdosos_1\npress btDicas\n"}) {
    roda(caminho);
    roda("press btBtGeral\n");
    EXPECT_EQ(mostrados(), std::vector<std::string>{"NavGeral"}) << caminho;
    EXPECT_EQ(guia->tipo_pessoa, 0) << caminho;
    EXPECT_EQ(guia->filtro_pessoa, 0) << caminho;
  }
  roda("press btHomens\npress btVoltarN1\n");
  EXPECT_EQ(mostrados(), std::vector<std::string>{"NavGeral"});
}

TEST_F(CheckUpScreen, AMissingTextShowsANoticeInPortugueseAndLogsTheError) {
  guia->SelecionaTipoPessoa(1);
  // Person 1 has texts for filters 0 and 1 only. The path is still formed with 7, and it is the
  // load that fails.
  guia->SelecionaFiltroPessoa(7);
  guia->SelecuinaTipoInfo(0);
  EXPECT_EQ(texto(), ControleChecdkup::kTextoIndisponivel);
  bool logged = false;
  for (const auto& line : run.logLines())
    logged |= line.find("W ControleChecdkup: ") == 0 &&
              line.find("checkup/Consultas/Adolecente_7") != std::string::npos;
  EXPECT_TRUE(logged);
  // ReadString takes a path below checkup/ without an extension, and still reads a good text after
  // the failure above.
  EXPECT_EQ(guia->ReadString("Dicas/Criancas_0"), recurso("Dicas/Criancas_0"));
}

TEST(CheckUpReading, ATextThatIsNotUtf8ShowsTheNotice) {
  // Declared before the engine, so the folder object is destroyed after it.
  const TempFolder pasta("saude-checkup-");
  std::filesystem::create_directories(pasta / "checkup/Dicas");
  // The byte C3 opens a two-byte UTF-8 sequence, but the parenthesis that follows is no
  // continuation byte, so the text is invalid. The parenthesis also ends the hex escape.
  std::ofstream(pasta / "checkup/Dicas/Criancas_0.txt", std::ios::binary) << "Sono\xc3(";
  engine::Engine e;
  e.resources().setRoot(pasta.path());
  auto& canvas = e.createObject("Canvas");
  auto& guia = canvas.addComponent<ControleChecdkup>();
  guia.ConteudoResp = &canvas.createChild("ConteudoResp").addComponent<engine::Label>("antes");
  // Person and filter are still 0, so kind 3 leads to Dicas/Criancas_0, the file written above.
  // The label starts as "antes" to prove that the notice replaced it.
  guia.SelecuinaTipoInfo(3);
  EXPECT_EQ(guia.ConteudoResp->text(), ControleChecdkup::kTextoIndisponivel);
}

TEST_F(CheckUpScreen, KindsOutsideTheTablesOpenTheirLevelEmpty) {
  roda("press btCriancas\npress NavCriancas_0\npress btConsultas\n");
  const std::string antes = texto();
  // Kinds of information run from 0 to 3 and persons from 0 to 5. Beyond either range the earlier
  // text stays, with no notice in its place.
  guia->SelecuinaTipoInfo(4);
  EXPECT_EQ(texto(), antes);
  guia->tipo_pessoa = 6;
  guia->SelecuinaTipoInfo(0);
  EXPECT_EQ(texto(), antes);
  guia->SelecionaTipoPessoa(-1);
  // With person -1 no panel matches, yet the back buttons appear, so the user can still leave the
  // level.
  EXPECT_EQ(mostrados(), (std::vector<std::string>{"btVoltarN1", "btBtGeral"}));
}

TEST_F(CheckUpScreen, TheBackKeyLeadsHome) {
  roda("press btCriancas\nback\nframes 1\n");
  EXPECT_EQ(run.dump()["scene"], "principal_2");
}

// Every combination of the guide's tables has its text: 4 kinds of information for each
// filter value of each kind of person.
TEST(CheckUpTexts, EveryTextExistsAndIsNonEmptyUtf8) {
  // Pairs of a person and the number of its filter values. A new text in the assets needs its
  // count raised here, or it goes unchecked.
  const std::vector<std::pair<int, int>> filtros = {{0, 5}, {1, 2}, {2, 2}, {3, 3}, {4, 2}, {5, 3}};
  engine::Resources resources;
  resources.setRoot(ConsoleHarness::assets());
  int textos = 0;
  for (auto [pessoa, quantos] : filtros) {
    for (int info = 0; info < 4; ++info) {
      for (int filtro = 0; filtro < quantos; ++filtro) {
        const std::string caminho = ControleChecdkup::caminhoTexto(pessoa, info, filtro);
        auto texto = resources.loadText("checkup/" + caminho);
        ASSERT_TRUE(texto.ok()) << caminho << ": " << texto.error().message;
        EXPECT_FALSE(texto->empty()) << caminho;
        EXPECT_TRUE(engine::isValidUtf8(*texto)) << caminho;
        ++textos;
      }
    }
  }
  // The filter counts add up to 5 + 2 + 2 + 3 + 2 + 3 = 17, times 4 kinds of information. The
  // total catches a loop that skipped combinations.
  EXPECT_EQ(textos, 68);
}

TEST(CheckUpTexts, PathsFollowThePersonAndInformationTables) {
  struct Caso {
    int pessoa, info, filtro;
    const char* caminho;
  };
  // The last four cases step just outside the person and information tables and must give an empty
  // path.
  for (const Caso& c : std::vector<Caso>{{0, 0, 1, "Consultas/Criancas_1"},
                                         {0, 3, 4, "Dicas/Criancas_4"},
                                         {1, 1, 0, "Exames/Adolecente_0"},
                                         {2, 2, 1, "Outros/Homens_1"},
                                         {3, 0, 2, "Consultas/Mulheres_2"},
                                         {4, 3, 1, "Dicas/Idosos_1"},
                                         {5, 1, 2, "Exames/Gestantes_2"},
                                         {6, 0, 0, ""},
                                         {-1, 0, 0, ""},
                                         {0, 4, 0, ""},
                                         {0, -1, 0, ""}}) {
    EXPECT_EQ(ControleChecdkup::caminhoTexto(c.pessoa, c.info, c.filtro), c.caminho)
        << c.pessoa << "," << c.info << "," << c.filtro;
  }
}

}  // namespace
