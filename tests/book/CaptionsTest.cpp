#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "core/AjustesAcessibilidade.h"
#include "core/LegendaFala.h"
#include "core/Legendas.h"
#include "core/Preferencias.h"
#include "platform/engine/AudioSource.h"
#include "platform/engine/Engine.h"
#include "tests/support/ConsoleHarness.h"
#include "tests/support/TempFolder.h"

namespace {

constexpr double kFrame = 1.0 / 60;

// A scene with one speaker and the caption, on the packaged clips.
struct Captioned {
  TempFolder data{"captions-"};
  engine::Engine engine;
  engine::AudioSource* source = nullptr;
  LegendaFala* legenda = nullptr;
  engine::SceneObject* painel = nullptr;
  engine::Label* texto = nullptr;

  explicit Captioned(bool legendas = true) {
    engine.resources().setRoot(ConsoleHarness::assets());
    engine.setPersistentDataPath(data.path());
    Preferencias preferencias;
    preferencias.legendas = legendas;
    EXPECT_TRUE(preferencias.save(engine));
    auto& falante = engine.createObject("voz");
    source = &falante.addComponent<engine::AudioSource>();
    auto& canvas = engine.createObject("Canvas");
    legenda = &canvas.addComponent<LegendaFala>();
    painel = &engine.createObject("painelLegenda", &canvas);
    texto = &painel->addComponent<engine::Label>();
    painel->setActive(false);
    legenda->painelLegenda = painel;
    legenda->txLegenda = texto;
  }

  // Plays the clip and runs frames until `seconds` into it.
  void playUntil(const std::string& clip, double seconds) {
    auto loaded = engine.resources().audioClip(clip);
    ASSERT_TRUE(loaded.ok()) << loaded.error().message;
    source->clip = *loaded;
    engine.frame(kFrame);
    source->play();
    while (source->time() < seconds)
      engine.frame(kFrame);
    engine.frame(kFrame);
  }
};

struct CaptionCase {
  const char* clip;
  double seconds;
  const char* caption;
};

class CaptionsInStep : public ::testing::TestWithParam<CaptionCase> {};

TEST_P(CaptionsInStep, TheSentenceBeingSaidIsShown) {
  const auto& [clip, seconds, caption] = GetParam();
  Captioned scene;
  scene.playUntil(clip, seconds);
  ASSERT_TRUE(scene.source->isPlaying());
  EXPECT_EQ(scene.texto->text(), caption) << clip << " at " << scene.source->time() << " s";
  EXPECT_TRUE(scene.painel->activeSelf());
}

// A doctor's greeting, a quiz intro and question, the safety guide, the cartoon's question:
// early, middle and late sentences of each.
INSTANTIATE_TEST_SUITE_P(
    Clips, CaptionsInStep,
    ::testing::Values(
        CaptionCase{"Falas/DrSaude", 0.4, "Olá!"},
        CaptionCase{"Falas/DrSaude", 1.8, "Eu sou o Doutor Saúde."},
        CaptionCase{"Falas/DrSaude", 4.0, "Bem-vindo ao seu livro!"},
        CaptionCase{"Quiz/DorCostas/Intro2", 1.0, "Vou fazer algumas perguntas sobre a sua dor."},
        CaptionCase{"Quiz/DorCostas/Intro2", 5.0, "Toque em Sim ou em Não para responder."},
        CaptionCase{"Quiz/DorCostas/P", 2.5,
                    "Você tem febre, perda de força nas pernas ou dificuldade para urinar?"},
        CaptionCase{"Seguranca/Intro", 2.0, "Eu sou o seu guia de segurança no trabalho."},
        CaptionCase{"Seguranca/Intro", 10.0,
                    "Toque em um dos botões para ouvir sobre acidentes de trabalho, transporte, "
                    "segurança na loja, siglas e biossegurança."},
        CaptionCase{"Personagem/Pergunta1", 3.0,
                    "Quantas vezes por dia devemos escovar os dentes?"},
        CaptionCase{"Personagem/Pergunta1", 11.0, "Opção C: Nunca."}));

// On the camera screen itself: a found cover's doctor waves, speaks and is captioned; once the
// cover is lost the caption goes with the voice.
TEST(Captions, TheCameraScreenCaptionsTheDoctorOfAFoundCover) {
  ConsoleHarness run;
  ASSERT_EQ(run.script("press btRealidadeAumentada\npress btAbrirCamera\n"
                       "track Capalivro TRACKED\nwait 2.8\n"),
            0)
      << run.err();
  auto* painel = run.engine().find("Canvas/painelLegenda");
  ASSERT_TRUE(painel);
  EXPECT_TRUE(painel->activeSelf());
  EXPECT_EQ(painel->find("txLegenda")->getComponent<engine::Label>()->text(),
            "Eu sou o Doutor Saúde.");
  ASSERT_EQ(run.script("track Capalivro NO_POSE\nframes 2\n"), 0) << run.err();
  EXPECT_FALSE(painel->activeSelf());
}

TEST(Captions, NothingIsShownOnceTheClipEnds) {
  Captioned scene;
  scene.playUntil("Falas/DrSaude", 1.0);
  ASSERT_FALSE(scene.texto->text().empty());
  while (scene.source->isPlaying())
    scene.engine.frame(kFrame);
  scene.engine.frame(kFrame);
  EXPECT_EQ(scene.texto->text(), "");
  EXPECT_FALSE(scene.painel->activeSelf());
}

TEST(Captions, ThePersonsChoiceTurnsThemOff) {
  Captioned scene(false);
  scene.playUntil("Falas/DrSaude", 1.8);
  ASSERT_TRUE(scene.source->isPlaying());
  EXPECT_EQ(scene.texto->text(), "");
  EXPECT_FALSE(scene.painel->activeSelf());
}

TEST(Captions, AClipWithoutCaptionsShowsNone) {
  Captioned scene;
  scene.playUntil("Sons/Click", 0.0);
  EXPECT_EQ(scene.texto->text(), "");
  EXPECT_FALSE(scene.painel->activeSelf());
}

TEST(Captions, TheSettingsButtonTurnsThemOffAndOnAndKeepsTheChoice) {
  TempFolder data("captions-settings-");
  engine::Engine engine;
  engine.setPersistentDataPath(data.path());
  auto& botao = engine.createObject("btLegendas");
  auto& ajustes = botao.addComponent<AjustesAcessibilidade>();
  ajustes.txLegendas = &botao.addComponent<engine::Label>();
  engine.frame(kFrame);
  EXPECT_EQ(ajustes.txLegendas->text(), AjustesAcessibilidade::kLegendasLigadas);
  EXPECT_TRUE(Preferencias::load(engine).legendas);
  ajustes.btLegendas();
  EXPECT_EQ(ajustes.txLegendas->text(), AjustesAcessibilidade::kLegendasDesligadas);
  EXPECT_FALSE(Preferencias::load(engine).legendas);
  ajustes.btLegendas();
  EXPECT_TRUE(Preferencias::load(engine).legendas);
}

TEST(Captions, AnUnreadablePreferencesFileGivesTheDefaults) {
  TempFolder data("captions-prefs-");
  engine::Engine engine;
  engine.setPersistentDataPath(data.path());
  std::ofstream(data / std::string(Preferencias::kArquivo)) << "{legendas";
  EXPECT_TRUE(Preferencias::load(engine).legendas);
}

struct ParseCase {
  const char* text;
  bool ok;
};

class CaptionLines : public ::testing::TestWithParam<ParseCase> {};

TEST_P(CaptionLines, OnlyWholeLinesAreRead) {
  auto parsed = Legendas::parse(GetParam().text, "Pasta/Legendas");
  EXPECT_EQ(parsed.ok(), GetParam().ok) << GetParam().text;
  if (parsed.ok()) return;
  EXPECT_NE(parsed.error().message.find("Pasta/Legendas line"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, CaptionLines,
    ::testing::Values(ParseCase{"A\t0.1\t1.0\tFrase.\n\nA\t1.0\t2\tOutra.", true},
                      ParseCase{"A\t0.1\t1.0", false}, ParseCase{"A\tx\t1.0\tFrase.", false},
                      ParseCase{"A\t2\t1\tFrase.", false}, ParseCase{"\t0\t1\tFrase.", false},
                      ParseCase{"A\t-1\t1\tFrase.", false}));

TEST(Captions, TheSentenceFollowsTheTimesAndATabStaysInTheText) {
  auto parsed = Legendas::parse("A\t0.1\t1.0\tUm.\nA\t1.0\t2.0\tDois\tdois.\n", "x");
  ASSERT_TRUE(parsed.ok());
  EXPECT_EQ(parsed->at("A", 0.05), "");
  EXPECT_EQ(parsed->at("A", 0.1), "Um.");
  EXPECT_EQ(parsed->at("A", 1.0), "Dois\tdois.");
  EXPECT_EQ(parsed->at("A", 2.0), "");
  EXPECT_EQ(parsed->at("B", 0.5), "");
}

}  // namespace
