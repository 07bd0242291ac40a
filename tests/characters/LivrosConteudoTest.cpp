#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "characters/ControllerBtnFala.h"
#include "characters/FalaSpcetro.h"
#include "characters/ManagerCustomBts.h"
#include "characters/ManagerDoencas.h"
#include "characters/ManagerQuiz.h"
#include "platform/engine/Animator.h"
#include "platform/engine/Picking.h"
#include "platform/engine/SkinnedMesh.h"
#include "scenes/LivrosConteudo.h"
#include "tests/characters/CenaDeTeste.h"

namespace {

class Conteudo : public CenaDeTeste {
 protected:
  // Every collider shown under root is on the screen and is what a ray through its middle
  // hits first; the names of the objects checked.
  std::set<std::string> separados(engine::SceneObject& raiz) {
    std::set<std::string> nomes;
    for (auto* colisor : raiz.getComponentsInChildren<engine::Collider>()) {
      engine::SceneObject& objeto = colisor->object();
      engine::Vector2 ponto = pontoNaTela(objeto);
      EXPECT_GE(ponto.x, 0) << objeto.name();
      EXPECT_LE(ponto.x, engine.screenWidth()) << objeto.name();
      EXPECT_GE(ponto.y, 0) << objeto.name();
      EXPECT_LE(ponto.y, engine.screenHeight()) << objeto.name();
      auto hit = engine::raycast(engine, engine::mainCamera(engine)->ray(ponto));
      EXPECT_TRUE(hit && hit->collider == colisor) << objeto.path();
      nomes.insert(objeto.name());
    }
    return nomes;
  }
  // Nothing under root is drawn, pressable or shown on a canvas.
  static void oculto(engine::SceneObject& raiz) {
    for (auto* r : raiz.getComponentsInChildren<engine::Renderer>(true))
      EXPECT_FALSE(r->enabled()) << r->object().path();
    for (auto* c : raiz.getComponentsInChildren<engine::Collider>(true))
      EXPECT_FALSE(c->enabled()) << c->object().path();
    for (auto* c : raiz.getComponentsInChildren<engine::Canvas>(true))
      EXPECT_FALSE(c->enabled()) << c->object().path();
  }
  void semFaltas() {
    for (const auto& linha : log.lines())
      EXPECT_EQ(linha.text.find("missing"), std::string::npos) << linha.text;
  }
};

TEST_F(Conteudo, EachQuizIsNamedAsItsDispatcherFieldAndStartsHiddenWithItsRecordings) {
  const std::pair<const char*, const char*> quizzes[] = {
      {"CorrimentoVaginal", "quizCorrimento"},
      {"DorDeCabeca", "quizDorDeCabeca"},
      {"EjaculacaoPrecoce", "quizEjaculacao"},
      {"DorCostas", "quizDorCostas"},
      {"QuedaCabelo", "quizQuedaCabelo"},
      {"ErecaoDificil", "quizErecaoDificil"},
      {"Mamas", "quizMamas"},
      {"DorSexo", "quizDorSexo"},
  };
  for (const auto& [pasta, nome] : quizzes) {
    auto q = livros_conteudo::buildQuiz(*alvo, pasta);
    EXPECT_EQ(q.objeto->name(), nome);
    EXPECT_FALSE(q.objeto->activeSelf());
    EXPECT_EQ(q.quiz->quiz, pasta);
    EXPECT_EQ(&q.quiz->object(), q.objeto);
    ASSERT_TRUE(q.quiz->audioClip && q.quiz->audioClip2) << pasta;
    EXPECT_EQ(q.quiz->audioClip->name, std::string("Quiz/") + pasta + "/Intro1");
    EXPECT_EQ(nomeDoClip(*q.quiz->_audioSource), "Sons/Click");
    EXPECT_FALSE(q.quiz->gruopBts->activeSelf());
    EXPECT_NE(q.objeto->getComponent<engine::SkinnedMesh>(), nullptr);
    EXPECT_NE(q.objeto->getComponent<engine::Animator>(), nullptr);
    EXPECT_NE(q.objeto->findDescendant("btPergunta")->getComponent<ControllerBtnFala>(), nullptr);
    oculto(*q.objeto);
  }
  auto& voz = livros_conteudo::buildVozQuiz(*alvo);
  EXPECT_EQ(voz.name(), "voz");
  EXPECT_FALSE(voz.activeSelf());
  oculto(voz);
  semFaltas();
}

TEST_F(Conteudo, TheQuizButtonsCanBeToldApartByTheirPlace) {
  auto q = livros_conteudo::buildQuiz(*alvo, "DorDeCabeca");
  mostraPagina(*q.objeto);
  q.objeto->setActive(true);
  q.quiz->gruopBts->setActive(true);
  EXPECT_EQ(separados(*q.objeto), (std::set<std::string>{"quizDorDeCabeca", "btSim", "btNao",
                                                         "btVoltar", "btReset", "btPergunta"}));
}

TEST_F(Conteudo, TheGuideHasItsClipsAndEachGroupsButtonsApart) {
  auto g = livros_conteudo::buildGuiaSeguranca(*alvo);
  EXPECT_EQ(g.portifolioQZ->name(), "portifolioQZ");
  EXPECT_EQ(g.voz->name(), "voz");
  EXPECT_FALSE(g.portifolioQZ->activeSelf());
  EXPECT_FALSE(g.voz->activeSelf());
  oculto(*g.portifolioQZ);
  oculto(*g.voz);
  const ManagerCustomBts& m = *g.manager;
  for (const auto* clip :
       {&m.audioClip, &m.ac_AcidenteTrabalho, &m.ac_TransportePublico, &m.ac_TransportePrivado,
        &m.ac_SegurancaLoja, &m.ac_CheckList, &m.ac_EPI, &m.ac_ASO, &m.ac_PCMSO, &m.ac_PPRA,
        &m.ac_BIOIntro, &m.ac_BCausas, &m.ac_BCuidados, &m.ac_BAcidentes})
    EXPECT_TRUE(*clip);
  EXPECT_EQ(m.ac_PCMSO->name, "Seguranca/ac_PCMSO");
  EXPECT_EQ(nomeDoClip(*m._audioSource), "Sons/Click");
  EXPECT_NE(m.object().getComponent<engine::SkinnedMesh>(), nullptr);
  semFaltas();

  mostraPagina(*g.portifolioQZ);
  g.portifolioQZ->setActive(true);
  const std::pair<engine::SceneObject*, std::set<std::string>> grupos[] = {
      {m.gruopBtsIntro,
       {"btAcidenteT", "btSegurancaTransporte", "btSegurancaNaLoja", "btSiglas", "btChecklist",
        "btBioseguranca"}},
      {m.gruopBtsTransportes, {"btTPublico", "btTPrivado", "btVoltar"}},
      {m.gruopBtsSiglas, {"btEPI", "btASO", "btPCMSO", "btPPRA", "btVoltar"}},
      {m.gruopBtsBioseguranca, {"btCausas", "btCuidados", "btAcidentes", "btVoltar"}},
  };
  for (const auto& [grupo, botoes] : grupos) {
    for (const auto& [outro, _] : grupos)
      outro->setActive(outro == grupo);
    std::set<std::string> esperado = botoes;
    esperado.insert("avatar");
    EXPECT_EQ(separados(*g.portifolioQZ), esperado) << grupo->name();
  }
}

TEST_F(Conteudo, EachHpvModelHasItsPagesItsSliderAndTheViewersStartState) {
  auto& sliders = engine.createObject("Canvas");
  for (int n = 1; n <= 3; ++n) {
    const std::string nome = "HPV" + std::to_string(n);
    auto h = livros_conteudo::buildModeloHpv(*alvo, sliders, n);
    EXPECT_EQ(h.modelo->name(), nome);
    EXPECT_FALSE(h.modelo->activeSelf());
    EXPECT_EQ(&h.viewer->object(), h.modelo);
    EXPECT_EQ(h.verrugas->name(), "hpvVerrugas" + std::to_string(n));
    EXPECT_EQ(h.slider->object().name(), "mainSlider" + std::to_string(n));
    EXPECT_EQ(h.slider->object().parent(), &sliders);
    EXPECT_FLOAT_EQ(h.slider->value(), h.verrugas->localScale().x);
    const ManagerDoencas& v = *h.viewer;
    EXPECT_EQ(v.mtSobre->mainTexture->name, "Doencas/" + nome + "_Sobre");
    EXPECT_EQ(v.mtSintomas->mainTexture->name, "Doencas/" + nome + "_Sintomas");
    EXPECT_EQ(v.mtTratamento->mainTexture->name, "Doencas/" + nome + "_Tratamento");
    EXPECT_EQ(v.mtRA->mainTexture->name, "Doencas/" + nome + "_RA");
    EXPECT_EQ(v.painel->getComponent<engine::Renderer>()->material, v.mtSobre);
    EXPECT_TRUE(v.painel->activeSelf());
    EXPECT_TRUE(v.btSimRA1->activeSelf());
    for (auto* o : {v.btSimRA2, v.canvas, v.hpv, v.penis})
      EXPECT_FALSE(o->activeSelf()) << o->name();
    oculto(*h.modelo);

    mostraPagina(*h.modelo);
    h.modelo->setActive(true);
    v.btSimRA2->setActive(true);
    EXPECT_EQ(separados(*h.modelo),
              (std::set<std::string>{"btSobre", "btSintomas", "btTratamentos", "btSim", "btSim2"}));
    h.modelo->setActive(false);
  }
  semFaltas();
}

TEST_F(Conteudo, TheCartoonHasItsClipsFacesAndButtonsAndWaitsForItsPage) {
  FalaSpcetro& f = livros_conteudo::buildPersonagem(*alvo);
  EXPECT_FALSE(f.object().activeSelf()) << "silent until its page is found";
  oculto(f.object());
  EXPECT_EQ(f.audioPergutas.size(), 8u);
  for (std::size_t i = 0; i < f.audioPergutas.size(); ++i)
    EXPECT_EQ(f.audioPergutas[i]->name, "Personagem/Pergunta" + std::to_string(i + 1));
  for (const auto* clip :
       {&f.audio, &f.audioSaberMais, &f.audioHistoria, &f.audioErrado, &f.audioParabens})
    EXPECT_TRUE(*clip);
  EXPECT_EQ(f.textura->mainTexture, f.idle);
  EXPECT_EQ(f.falaTSPisca->name, "Personagem/Faces/falaTSPisca");
  EXPECT_EQ(f.object().getComponent<engine::Renderer>()->material, f.textura);
  for (const char* estado : {"Waving", "Fimloop1", "Historia", "Game", "IDLE", "Dance"}) {
    f.anim->crossFade(estado, 0.1f);
    EXPECT_EQ(f.anim->currentState(), estado);
  }
  for (auto* o : {f.btJogo, f.btHistoria, f.gruopBts, f.objVideo, f.flu})
    EXPECT_FALSE(o->activeSelf()) << o->name();
  EXPECT_EQ(f.btJogo->find("btGame")->name(), "btGame");
  semFaltas();

  mostraPagina(f.object());
  f.object().setActive(true);
  for (auto* o : {f.btJogo, f.btHistoria, f.gruopBts, f.objVideo, f.flu})
    o->setActive(true);
  EXPECT_EQ(separados(f.object()), (std::set<std::string>{"personagem", "btHistoria", "btGame",
                                                          "btAResp", "btBResp", "btCResp"}));
}

TEST_F(Conteudo, BuiltAsPartOfASceneTheQuizWakesOnlyWhenShown) {
  ManagerQuiz* quiz = nullptr;
  engine.registerScene("livros", [&](engine::Engine& e) {
    e.createObject("Camera").addComponent<engine::Camera>();
    quiz = livros_conteudo::buildQuiz(e.createObject("Corrimento"), "CorrimentoVaginal").quiz;
  });
  ASSERT_TRUE(engine.loadSceneNow("livros"));
  engine.runFor(1, kFrame);
  EXPECT_FALSE(quiz->audioSource->isPlaying());
  quiz->object().setActive(true);
  engine.frame(kFrame);
  EXPECT_EQ(nomeDoClip(*quiz->audioSource), "Quiz/CorrimentoVaginal/Intro1");
  EXPECT_TRUE(quiz->audioSource->isPlaying());
}

}  // namespace
