/*
 * Checks the vaccination screen: which panel is visible, which person kind is selected and what
 * each calendar holds. The fixture opens the scene directly and keeps a pointer to its Vacinas
 * component, so tests can act through scripted presses or by calling the component. The two tables
 * of names tie a button to its panel by position, and that position is also the expected person
 * kind. The last test builds its own assets folder, with one calendar left out, to see how the
 * screen copes.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "ar/CarregaIndice.h"
#include "health/Vacinas.h"
#include "platform/engine/Label.h"
#include "platform/engine/Resources.h"
#include "tests/support/ConsoleHarness.h"
#include "tests/support/TempFolder.h"

namespace {

// The position in this list is the tipo_pessoa value, so the order matters: NavAdolecentesFeminino
// at index 3 is kind 3, and NavIdosos at index 6 is kind 6.
const std::vector<std::string> kPaineis = {"NavPrematuro",
                                           "NavCriancas",
                                           "NavAdolecentesMasculino",
                                           "NavAdolecentesFeminino",
                                           "NavHomens",
                                           "NavMulheres",
                                           "NavIdosos",
                                           "NavGestantes"};
// Must stay in the same order as kPaineis, since the tests pair the two by index.
const std::vector<std::string> kBotoes = {"btPrematuro",
                                          "btCriancas",
                                          "btAdolecentesMasculino",
                                          "btAdolecentesFeminino",
                                          "btHomens",
                                          "btMulheres",
                                          "btIdosos",
                                          "btGestantes"};

class VacinasScreen : public ::testing::Test {
 protected:
  static AppOptions naTela() {
    AppOptions options;
    options.scene = "Vacinas2";
    return options;
  }
  VacinasScreen() : run(naTela()) {
    // A borrowed pointer into the scene held by run's engine. The test that leaves the scene does
    // not use it afterwards.
    vacinas = run.engine().find("Canvas")->getComponent<Vacinas>();
  }
  void roda(const std::string& linhas) { ASSERT_EQ(run.script(linhas), 0) << run.err(); }
  std::vector<std::string> mostrados() {
    std::vector<std::string> todos = kPaineis;
    // The start panel goes first and the back button last, so the result has a fixed order and
    // tests can compare it with a plain list.
    todos.insert(todos.begin(), "NavGeral");
    todos.push_back("BtVoltar");
    std::vector<std::string> nomes;
    for (const auto& nome : todos) {
      if (run.engine().find("Canvas/NavRoot/" + nome)->activeInHierarchy()) nomes.push_back(nome);
    }
    return nomes;
  }
  // The calendar entries shown on a panel, in order.
  std::vector<std::string> entradas(const std::string& painel) {
    std::vector<std::string> textos;
    engine::SceneObject* objeto = run.engine().find("Canvas/NavRoot/" + painel);
    for (const auto& filho : objeto->children()) {
      // Position 0 makes this a prefix test. It keeps Vacina0, Vacina1 and so on, and passes over
      // other children such as the title, which may carry no calendar line.
      if (filho->name().rfind("Vacina", 0) == 0)
        textos.push_back(filho->getComponent<engine::Label>()->text());
    }
    return textos;
  }

  ConsoleHarness run;
  Vacinas* vacinas = nullptr;
};

TEST_F(VacinasScreen, OpensOnTheStartPanel) {
  EXPECT_EQ(mostrados(), std::vector<std::string>{"NavGeral"});
  EXPECT_EQ(vacinas->tipo_pessoa, 0);
}

TEST_F(VacinasScreen, AdolescentGirlsShowOnlyTheirPanelAndTheBackButton) {
  roda("press btAdolecentesFeminino\n");
  EXPECT_EQ(mostrados(), (std::vector<std::string>{"NavAdolecentesFeminino", "BtVoltar"}));
  EXPECT_EQ(vacinas->tipo_pessoa, 3);
}

TEST_F(VacinasScreen, EveryChangeOfPanelDisplacesTheRootPanelAndTheSceneBringsItBack) {
  engine::SceneObject* root = run.engine().find("Canvas/NavRoot");
  for (bool abre : {true, false}) {
    // The unusual x and z values show that only y is touched: the position goes from (5, 0, 7) to
    // (5, -2000, 7) and one frame later is back at y 0.
    root->setLocalPosition({5, 0, 7});
    if (abre) {
      // The component is called directly because a script could run frames of its own, and the
      // displaced position has to be seen before the next frame restores it.
      vacinas->SelecionaTipoPessoa(6);
    } else {
      vacinas->VoltaFiltroTipoPessoa();
    }
    EXPECT_EQ(root->localPosition(), (engine::Vector3{5, -2000, 7})) << abre;
    run.engine().runFor(1, 1.0 / 60);
    EXPECT_EQ(root->localPosition(), (engine::Vector3{5, 0, 7})) << abre;
  }
}

TEST_F(VacinasScreen, EveryKindOpensItsOwnCalendarAndBackReturnsToTheStart) {
  for (std::size_t i = 0; i < kPaineis.size(); ++i) {
    roda("press " + kBotoes[i] + "\n");
    // The visible panels are checked as well as the kind, because kind 0 alone is ambiguous: it is
    // both the first entry, NavPrematuro, and the value after going back.
    EXPECT_EQ(mostrados(), (std::vector<std::string>{kPaineis[i], "BtVoltar"}));
    EXPECT_EQ(vacinas->tipo_pessoa, static_cast<int>(i));
    roda("press BtVoltar\n");
    EXPECT_EQ(mostrados(), std::vector<std::string>{"NavGeral"});
    EXPECT_EQ(vacinas->tipo_pessoa, 0);
    EXPECT_EQ(vacinas->filtro_pessoa, 0);
  }
}

TEST_F(VacinasScreen, AKindOutsideTheTableShowsOnlyTheBackButton) {
  // The table has eight kinds, 0 to 7, so 8 is the first value past its end. No calendar opens,
  // but the back button still gives a way out.
  vacinas->SelecionaTipoPessoa(8);
  EXPECT_EQ(mostrados(), std::vector<std::string>{"BtVoltar"});
}

TEST_F(VacinasScreen, EachPanelHoldsItsCalendarLineByLine) {
  engine::Resources resources;
  resources.setRoot(ConsoleHarness::assets());
  for (const auto& painel : kPaineis) {
    auto texto = resources.loadText("Vacinas/" + painel);
    ASSERT_TRUE(texto.ok()) << painel;
    const auto linhas = CarregaIndice::divideLinhas(*texto);
    // Compares the whole list, so a missing, extra or reordered line fails, not just a changed
    // one.
    EXPECT_EQ(entradas(painel), linhas) << painel;
    for (const auto& linha : linhas) {
      // Vaccine, doses and when: three fields each.
      std::size_t primeiro = linha.find(" — ");
      ASSERT_NE(primeiro, std::string::npos) << linha;
      EXPECT_NE(linha.find(" — ", primeiro + 1), std::string::npos) << linha;
    }
  }
}

TEST_F(VacinasScreen, TheBackKeyLeadsHome) {
  roda("press btIdosos\nback\nframes 1\n");
  EXPECT_EQ(run.dump()["scene"], "principal_2");
}

TEST(VacinasCalendar, AMissingCalendarShowsANoticeInPortugueseAndLogsTheError) {
  const TempFolder assets("saude-vacinas-");
  std::filesystem::create_directories(assets / "Vacinas");
  std::filesystem::copy_file(ConsoleHarness::assets() / "settings.json", assets / "settings.json");
  for (const auto& painel : kPaineis) {
    // Only this calendar is left out, so the notice can be tied to the missing file and the other
    // panels serve as the control.
    if (painel == "NavIdosos") continue;
    std::filesystem::copy_file(ConsoleHarness::assets() / "Vacinas" / (painel + ".txt"),
                               assets / "Vacinas" / (painel + ".txt"));
  }
  // Starts from the harness defaults and replaces only the assets folder and the scene, so the
  // rest of the setup matches the other tests.
  AppOptions options = ConsoleHarness::defaults();
  options.assets = assets.path();
  options.scene = "Vacinas2";
  {
    ConsoleHarness run(options);
    auto erro = run.object("Canvas/NavRoot/NavIdosos/Erro");
    ASSERT_FALSE(erro.is_null());
    EXPECT_EQ(erro["components"]["Label"]["text"],
              "Calendário indisponível no momento. Consulte a unidade de saúde.");
    // NavHomens has its calendar in the folder, so it must not get an Erro object: one missing
    // file does not spoil the other panels.
    EXPECT_TRUE(run.object("Canvas/NavRoot/NavHomens/Erro").is_null());
    bool logged = false;
    for (const auto& line : run.logLines())
      logged |= line.find("W scene calendar missing: ") == 0 &&
                line.find("Vacinas/NavIdosos") != std::string::npos;
    EXPECT_TRUE(logged);
  }
}

}  // namespace
