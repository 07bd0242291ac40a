#include <gtest/gtest.h>

#include <array>
#include <string>

#include "characters/ManagerCustomBts.h"
#include "platform/engine/SkinnedMesh.h"
#include "scenes/LivrosConteudo.h"
#include "tests/characters/CenaDeTeste.h"

namespace {

// The safety guide of the book scene, its page found as the dispatcher finds it.
class Guia : public CenaDeTeste {
 protected:
  Guia() : conteudo(livros_conteudo::buildGuiaSeguranca(*alvo)), guia(*conteudo.manager) {
    mostraPagina(*conteudo.portifolioQZ);
    mostraPagina(*conteudo.voz);
  }
  void encontra() {
    conteudo.portifolioQZ->setActive(true);
    conteudo.voz->setActive(true);
    guia.startAudio = false;
    engine.frame(kFrame);
  }
  void perde() {
    conteudo.portifolioQZ->setActive(false);
    conteudo.voz->setActive(false);
    guia.startAudio = true;
    engine.frame(kFrame);
  }
  void passaIntro() {
    encontra();
    rodaAte([&] { return tocando() == "Seguranca/Intro"; }, 3);
  }
  engine::AudioSource& fonte() { return *guia.audioSource; }
  std::string tocando() { return fonte().isPlaying() ? nomeDoClip(fonte()) : ""; }
  // The one group shown, or "" when it is not exactly one.
  std::string grupoMostrado() {
    std::string nome;
    int mostrados = 0;
    for (auto* g : {guia.gruopBtsIntro, guia.gruopBtsTransportes, guia.gruopBtsSiglas,
                    guia.gruopBtsBioseguranca}) {
      if (g->activeSelf()) {
        nome = g->name();
        ++mostrados;
      }
    }
    return mostrados == 1 ? nome : "";
  }
  engine::SceneObject& botao(const std::string& grupo, const std::string& nome) {
    return *conteudo.portifolioQZ->find(grupo + "/" + nome);
  }

  livros_conteudo::Guia conteudo;
  ManagerCustomBts& guia;
};

TEST_F(Guia, TheIntroStartsAtTheWaveNotWhenThePageIsFound) {
  encontra();
  EXPECT_EQ(grupoMostrado(), "gruopBtsIntro");
  EXPECT_EQ(nomeDoClip(fonte()), "Seguranca/Intro");
  EXPECT_FALSE(fonte().isPlaying());
  EXPECT_FALSE(guia.startAudio);
  engine.runFor(0.9, kFrame);
  EXPECT_EQ(tocando(), "");
  rodaAte([&] { return guia.anim->isInState("Waving"); }, 1);
  EXPECT_EQ(tocando(), "Seguranca/Intro");
  EXPECT_TRUE(guia.startAudio);
}

TEST_F(Guia, EveryTopicPlaysItsExplanationAndSomeSwitchTheButtons) {
  const struct {
    const char* grupo;
    const char* botao;
    const char* clip;
    const char* depois;
  } topicos[] = {
      {"gruopBtsIntro", "btAcidenteT", "Seguranca/ac_AcidenteTrabalho", "gruopBtsIntro"},
      {"gruopBtsIntro", "btSegurancaNaLoja", "Seguranca/ac_SegurancaLoja", "gruopBtsIntro"},
      {"gruopBtsIntro", "btChecklist", "Seguranca/ac_CheckList", "gruopBtsIntro"},
      {"gruopBtsIntro", "btBioseguranca", "Seguranca/ac_BIOIntro", "gruopBtsBioseguranca"},
      {"gruopBtsBioseguranca", "btCausas", "Seguranca/ac_BCausas", "gruopBtsBioseguranca"},
      {"gruopBtsBioseguranca", "btCuidados", "Seguranca/ac_BCuidados", "gruopBtsBioseguranca"},
      {"gruopBtsBioseguranca", "btAcidentes", "Seguranca/ac_BAcidentes", "gruopBtsBioseguranca"},
      {"gruopBtsBioseguranca", "btVoltar", "", "gruopBtsIntro"},
      {"gruopBtsIntro", "btSegurancaTransporte", "", "gruopBtsTransportes"},
      {"gruopBtsTransportes", "btTPublico", "Seguranca/ac_TransportePublico",
       "gruopBtsTransportes"},
      {"gruopBtsTransportes", "btTPrivado", "Seguranca/ac_TransportePrivado",
       "gruopBtsTransportes"},
      {"gruopBtsTransportes", "btVoltar", "", "gruopBtsIntro"},
      {"gruopBtsIntro", "btSiglas", "", "gruopBtsSiglas"},
      {"gruopBtsSiglas", "btEPI", "Seguranca/ac_EPI", "gruopBtsSiglas"},
      {"gruopBtsSiglas", "btASO", "Seguranca/ac_ASO", "gruopBtsSiglas"},
      {"gruopBtsSiglas", "btPCMSO", "Seguranca/ac_PCMSO", "gruopBtsSiglas"},
      {"gruopBtsSiglas", "btPPRA", "Seguranca/ac_PPRA", "gruopBtsSiglas"},
      {"gruopBtsSiglas", "btVoltar", "", "gruopBtsIntro"},
  };
  passaIntro();
  for (const auto& t : topicos) {
    ASSERT_EQ(grupoMostrado(), t.grupo) << t.botao;
    toca(botao(t.grupo, t.botao));
    EXPECT_EQ(tocando(), t.clip) << t.botao;
    EXPECT_EQ(grupoMostrado(), t.depois) << t.botao;
    engine.runFor(0.5, kFrame);
  }
}

TEST_F(Guia, GroupSwitchesLeaveTheExplanationPlaying) {
  passaIntro();
  guia.verificaCollider("btAcidenteT");
  engine.runFor(1, kFrame);
  double posicao = fonte().time();
  for (const char* nome : {"btSegurancaTransporte", "btSiglas"}) {
    guia.verificaCollider(nome);
    EXPECT_EQ(tocando(), "Seguranca/ac_AcidenteTrabalho") << nome;
    EXPECT_DOUBLE_EQ(fonte().time(), posicao);
  }
  EXPECT_EQ(grupoMostrado(), "gruopBtsSiglas");
}

TEST_F(Guia, ATopicReplacesTheOnePlayingFromItsBeginning) {
  passaIntro();
  guia.verificaCollider("btEPI");
  engine.runFor(2, kFrame);
  guia.verificaCollider("btASO");
  EXPECT_EQ(tocando(), "Seguranca/ac_ASO");
  EXPECT_DOUBLE_EQ(fonte().time(), 0);
}

TEST_F(Guia, EveryPressClicksAndUnknownNamesDoNothingElse) {
  passaIntro();
  for (const char* nome : {"btSim", "Nulo", "btAcidenteTrabalho", "btvoltar"}) {
    engine.runFor(0.1, kFrame);
    guia.verificaCollider(nome);
    EXPECT_TRUE(guia._audioSource->isPlaying()) << nome;
    EXPECT_EQ(tocando(), "Seguranca/Intro") << nome;
    EXPECT_EQ(grupoMostrado(), "gruopBtsIntro") << nome;
  }
  toca(*guia.object().parent()->find("avatar"));
  EXPECT_EQ(linhas(engine::LogLevel::Warning, "Mouse Down"), 1);
  EXPECT_EQ(tocando(), "Seguranca/Intro");
}

TEST_F(Guia, ATopicWithoutAClipIsSilentButStillSwitches) {
  guia.ac_BIOIntro = nullptr;
  passaIntro();
  guia.verificaCollider("btBioseguranca");
  EXPECT_EQ(tocando(), "");
  EXPECT_EQ(grupoMostrado(), "gruopBtsBioseguranca");
}

TEST_F(Guia, SilenceFreezesTheFaceWithTheWeightsOfTheLastFrameWithSound) {
  passaIntro();
  auto& mesh = *guia.object().getComponent<engine::SkinnedMesh>();
  engine.runFor(3, kFrame);
  const std::array<int, 4> formas{0, 8, 2, 15};
  std::array<float, 4> antes{};
  for (std::size_t i = 0; i < formas.size(); ++i)
    antes[i] = mesh.blendShapeWeight(formas[i]);
  int piscadas = guia.countBlink;
  guia.verificaCollider("btVoltar");
  EXPECT_EQ(tocando(), "");
  engine.runFor(4, kFrame);
  for (std::size_t i = 0; i < formas.size(); ++i)
    EXPECT_EQ(mesh.blendShapeWeight(formas[i]), antes[i]) << formas[i];
  EXPECT_EQ(guia.countBlink, piscadas);
  guia.verificaCollider("btCausas");
  engine.frame(kFrame);
  EXPECT_EQ(guia.countBlink, piscadas + 1);
}

TEST_F(Guia, FindingThePageAgainReplaysTheIntroAndBringsBackTheIntroGroup) {
  passaIntro();
  guia.verificaCollider("btSiglas");
  guia.verificaCollider("btPPRA");
  perde();
  encontra();
  EXPECT_EQ(grupoMostrado(), "gruopBtsSiglas");
  rodaAte([&] { return tocando() == "Seguranca/Intro"; }, 2);
  EXPECT_EQ(grupoMostrado(), "gruopBtsIntro");
}

}  // namespace
