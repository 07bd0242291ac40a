/*
 * Drives two scene behaviours inside a running engine: a viewer that changes its panel, page, yes
 * buttons and models according to the button name it is handed, and a timed controller that
 * shrinks an object until its x scale no longer exceeds a limit. The first fixture sums up a
 * viewer's visible state in one string, so every step is compared as a whole. The second advances
 * the engine's time and counts log lines to learn how many shrinking steps ran.
 */
#include <gtest/gtest.h>

#include <string>

#include "characters/ControllerBtnFala.h"
#include "characters/ManagerDoencas.h"
#include "scenes/LivrosConteudo.h"
#include "tests/characters/CenaDeTeste.h"

namespace {

// The HPV models of the book scene, each viewer in its start state once its page is found.
class Doencas : public CenaDeTeste {
 protected:
  // One canvas serves all the viewers a test builds, so two models can stand on the page together.
  Doencas() : sliders(engine.createObject("Canvas")) {}
  // The page is found before the model is activated, so the viewer wakes up on a page that is
  // already shown.
  livros_conteudo::ModeloHpv modelo(int numero) {
    auto m = livros_conteudo::buildModeloHpv(*alvo, sliders, numero);
    mostraPagina(*m.modelo);
    m.modelo->setActive(true);
    return m;
  }
  // A renderer without a material gives an empty name, so the comparison fails readably instead of
  // following a null pointer.
  static std::string pagina(const ManagerDoencas& v) {
    auto& material = v.painel->getComponent<engine::Renderer>()->material;
    return material ? material->name : "";
  }
  // Panel shown, page, first yes, second yes, overlay, models.
  static std::string estado(const ManagerDoencas& v) {
    // Reads the object's own flag, so hiding a parent does not change the digit of its children.
    auto sn = [](const engine::SceneObject* o) { return o->activeSelf() ? "1" : "0"; };
    // "1 HPV1_Sobre 100 00" means panel shown, page HPV1_Sobre, only the first yes button visible,
    // no overlay and neither model.
    return std::string(sn(v.painel)) + " " + pagina(v) + " " + sn(v.btSimRA1) + sn(v.btSimRA2) +
           sn(v.canvas) + " " + sn(v.hpv) + sn(v.penis);
  }

  engine::SceneObject& sliders;
};

TEST_F(Doencas, TheYesButtonsLeadFromTheInformationToTheModels) {
  auto m = modelo(1);
  const ManagerDoencas& v = *m.viewer;
  EXPECT_EQ(estado(v), "1 HPV1_Sobre 100 00");
  // The rows run in order on one viewer, so each starts from the state the row before left. After
  // btSim2 the panel is hidden, yet btSobre and btSintomas still change its page. The last two
  // names change nothing and are still logged.
  const struct {
    const char* nome;
    const char* depois;
  } passos[] = {
      {"btSintomas", "1 HPV1_Sintomas 100 00"},
      {"btSim", "1 HPV1_RA 011 00"},
      {"btTratamentos", "1 HPV1_Tratamento 011 00"},
      {"btSim2", "0 HPV1_Tratamento 001 11"},
      {"btSobre", "0 HPV1_Sobre 001 11"},
      {"btSintomas", "0 HPV1_Sintomas 001 11"},
      {"btPergunta", "0 HPV1_Sintomas 001 11"},
      {"Nulo", "0 HPV1_Sintomas 001 11"},
  };
  for (const auto& p : passos) {
    // btSintomas comes twice in the table, so the check is on the increase and not on the total.
    int antes = linhas(engine::LogLevel::Error, p.nome);
    m.viewer->verificaCollider(p.nome);
    EXPECT_EQ(estado(v), p.depois) << p.nome;
    EXPECT_EQ(linhas(engine::LogLevel::Error, p.nome), antes + 1) << p.nome;
  }
}

TEST_F(Doencas, AResetRestoresEverythingButThePanelsVisibility) {
  auto m = modelo(2);
  m.viewer->verificaCollider("btSim");
  // The panel was still visible here, so this reset gives the full start state.
  m.viewer->resetaStatus();
  EXPECT_EQ(estado(*m.viewer), "1 HPV2_Sobre 100 00");
  m.viewer->verificaCollider("btSim");
  m.viewer->verificaCollider("btSim2");
  // btSim2 has hidden the panel by now. The reset brings back page, buttons and models but leaves
  // that first digit at 0.
  m.viewer->resetaStatus();
  EXPECT_EQ(estado(*m.viewer), "0 HPV2_Sobre 100 00");
}

TEST_F(Doencas, TouchesOnTheButtonsReachTheViewer) {
  auto m = modelo(3);
  toca(*m.modelo->findDescendant("btTratamentos"));
  EXPECT_EQ(pagina(*m.viewer), "HPV3_Tratamento");
  toca(*m.modelo->findDescendant("btSim"));
  EXPECT_EQ(estado(*m.viewer), "1 HPV3_RA 011 00");
  toca(*m.modelo->findDescendant("btSim2"));
  EXPECT_EQ(estado(*m.viewer), "0 HPV3_RA 001 11");
}

TEST_F(Doencas, TwoViewersShownTogetherBothReactToOnePress) {
  auto primeiro = modelo(1);
  auto segundo = modelo(2);
  // Only the second model's button is touched, yet both viewers turn their page and each logs the
  // name once, hence two lines.
  toca(*segundo.modelo->findDescendant("btSintomas"));
  EXPECT_EQ(pagina(*primeiro.viewer), "HPV1_Sintomas");
  EXPECT_EQ(pagina(*segundo.viewer), "HPV2_Sintomas");
  EXPECT_EQ(linhas(engine::LogLevel::Error, "btSintomas"), 2);
}

TEST_F(Doencas, APressOnTheModelsOwnColliderDeliversItsTag) {
  auto m = modelo(1);
  m.modelo->addComponent<engine::Collider>().center = {0, 4, 0};
  // A press on the viewer's own object delivers this tag in place of a button's name, so it acts
  // as btSim would.
  m.viewer->tagObj = "btSim";
  toca(*m.modelo);
  EXPECT_EQ(linhas(engine::LogLevel::Warning, "Mouse Down"), 1);
  EXPECT_EQ(estado(*m.viewer), "1 HPV1_RA 011 00");
}

// A button object whose scale limit is checked by the repeating timer.
class BotaoFala : public CenaDeTeste {
 protected:
  // The object stays inactive until minSize is set, so the controller starts with its limit in
  // place. Each call makes a new object and points objeto at it; earlier ones stay in the engine.
  ControllerBtnFala& botao(engine::Vector3 escala, float minSize) {
    objeto = &engine.createObject("btFala");
    objeto->setActive(false);
    objeto->setLocalScale(escala);
    auto& c = objeto->addComponent<ControllerBtnFala>();
    c.minSize = minSize;
    objeto->setActive(true);
    return c;
  }
  int decrementos() const { return linhas(engine::LogLevel::Info, "Decrementa"); }

  engine::SceneObject* objeto = nullptr;
};

TEST_F(BotaoFala, TheFirstCallTakesTwentySixStepsInSinglePrecision) {
  botao({1.25f, 1.5f, 2}, 1);
  // 0.98 and then 1.03 seconds enclose the timer's first call, which does all its steps at once.
  engine.runFor(0.98, kFrame);
  EXPECT_EQ(decrementos(), 0);
  EXPECT_EQ(objeto->localScale().x, 1.25f);
  engine.runFor(0.05, kFrame);
  EXPECT_EQ(decrementos(), 26);
  // Repeats the subtraction step by step because the rounding errors add up: after 25 steps the
  // float is still just above 1, so a 26th follows. Computing 1.25 - 0.26 directly need not give
  // the same bits.
  float esperado = 1.25f;
  for (int i = 0; i < 26; ++i)
    esperado -= 0.01f;
  EXPECT_EQ(objeto->localScale().x, esperado);
  EXPECT_LT(objeto->localScale().x, 1.0f);
  EXPECT_NEAR(objeto->localScale().x, 0.99f, 1e-5);
  // All axes lose the same 0.26, so the object's proportions change: 1.5 becomes 1.24 and 2
  // becomes 1.74.
  EXPECT_NEAR(objeto->localScale().y, 1.24f, 1e-5);
  EXPECT_NEAR(objeto->localScale().z, 1.74f, 1e-5);
  engine.runFor(2, kFrame);
  EXPECT_EQ(decrementos(), 26);
}

TEST_F(BotaoFala, LaterCallsUndoWhatEnlargesTheObject) {
  botao({1, 1, 1}, 1);
  engine.runFor(1.1, kFrame);
  EXPECT_EQ(decrementos(), 0);
  objeto->setLocalScale({1.1f, 1.1f, 1.1f});
  engine.runFor(0.2, kFrame);
  // Going from 1.1 to 1 takes ten steps of 0.01, or eleven when rounding leaves the tenth just
  // above the limit.
  EXPECT_GE(decrementos(), 10);
  EXPECT_LE(decrementos(), 11);
  EXPECT_LE(objeto->localScale().x, 1.0f);
  EXPECT_GT(objeto->localScale().x, 0.98f);
}

TEST_F(BotaoFala, AnObjectAtOrBelowTheLimitIsNeverChanged) {
  // One x on the limit and one below it. With y and z at 3, well above, the test also shows that
  // only x is compared.
  for (float x : {1.0f, 0.5f}) {
    botao({x, 3, 3}, 1);
    engine.runFor(3, kFrame);
    EXPECT_EQ(objeto->localScale(), (engine::Vector3{x, 3, 3}));
  }
  EXPECT_EQ(decrementos(), 0);
}

TEST_F(BotaoFala, ALimitFarBelowTheFloatsResolutionDoesNotHang) {
  // Near 4e5 neighbouring floats lie 0.03125 apart, so subtracting 0.01 rounds back to the same
  // value. A loop that only waited for the limit would never end.
  botao({4e5f, 1, 1}, -1e9f);
  engine.runFor(1.1, kFrame);
  EXPECT_EQ(objeto->localScale().x, 4e5f);
  EXPECT_EQ(decrementos(), 0);
}

}  // namespace
