/*
 * Takes a quiz through its spoken intro and its tree of yes and no questions, frame by frame and
 * with the real recordings. A node is named by its path: P is the root, yes appends 1, no appends
 * 0, back drops the last digit and reset returns to P. That path selects both the recording and
 * the written text. Answers count only once the intro is over, so tests of the tree begin with
 * passaIntro and then compare path, playing clip and log counts.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include "characters/ManagerQuiz.h"
#include "platform/engine/Label.h"
#include "platform/engine/SkinnedMesh.h"
#include "scenes/LivrosConteudo.h"
#include "tests/characters/CenaDeTeste.h"

namespace {

using engine::LogLevel;

// The quiz of the book scene whose page has just been found.
class Quiz : public CenaDeTeste {
 protected:
  // Only the page is found here. The quiz object is activated later by encontra, which lets a test
  // replace clips or attach a text panel before the intro starts.
  Quiz() : conteudo(livros_conteudo::buildQuiz(*alvo, "CorrimentoVaginal")), quiz(*conteudo.quiz) {
    mostraPagina(*conteudo.objeto);
  }
  void encontra() {
    conteudo.objeto->setActive(true);
    engine.frame(kFrame);
  }
  // The buttons appear together with the first question, so their group marks the end of the
  // intro. The wait gives up after 30 seconds.
  void passaIntro() {
    encontra();
    rodaAte([&] { return quiz.gruopBts->activeSelf(); }, 30);
  }
  engine::AudioSource& fonte() { return *quiz.audioSource; }
  // The source keeps its clip after it stops, so the name counts only while it is playing.
  std::string tocando() { return fonte().isPlaying() ? nomeDoClip(fonte()) : ""; }
  // The moment the source starts the clip.
  double comeco(const std::string& nome, double limite) {
    // The start is noticed on a frame, not between two, which is why the timing checks below allow
    // two frames of delay.
    rodaAte([&] { return tocando() == nome; }, limite);
    return engine.clock().now();
  }
  engine::SceneObject& botao(const std::string& nome) {
    return *conteudo.objeto->findDescendant(nome);
  }
  // The scene's clips are decoded on their first play: their length is that of the decoding.
  static double duracao(const engine::AudioClipPtr& clip) {
    // A clip that is missing or cannot be decoded counts as zero seconds.
    auto tocado = engine::playableClip(clip);
    return tocado && *tocado ? (*tocado)->length() : 0;
  }
  // The extension is part of the search text, so counting P1 does not also count P10 or P11.
  int falados(const std::string& caminho) {
    return linhas(LogLevel::Error, "Quiz/CorrimentoVaginal/" + caminho + ".mp3");
  }

  livros_conteudo::Quiz conteudo;
  ManagerQuiz& quiz;
};

TEST_F(Quiz, TheIntroPlaysBothClipsWithAPauseAfterEachThenTheFirstQuestion) {
  const double l1 = duracao(quiz.audioClip);
  const double l2 = duracao(quiz.audioClip2);
  // The pause after the second intro needs a clip longer than a second; the next test covers a
  // short one.
  ASSERT_GT(l2, 1);
  encontra();
  EXPECT_EQ(tocando(), "Quiz/CorrimentoVaginal/Intro1");
  EXPECT_TRUE(quiz.inicio);
  EXPECT_FALSE(quiz.gruopBts->activeSelf());

  double segundo = comeco("Quiz/CorrimentoVaginal/Intro2", 10);
  // With a first clip of 3 seconds, the second must start between 4 seconds and two frames later.
  // The 1e-6 absorbs rounding in the summed frame times.
  EXPECT_GE(segundo, l1 + 1 - 1e-6);
  EXPECT_LE(segundo, l1 + 1 + 2 * kFrame + 1e-6);
  EXPECT_FALSE(quiz.inicio);
  EXPECT_TRUE(quiz.inicio2);
  EXPECT_FALSE(quiz.gruopBts->activeSelf());

  double primeira = comeco("Quiz/CorrimentoVaginal/P", 12);
  // Measured from the second clip's own start, so a delay in the first half of the intro does not
  // count twice.
  EXPECT_GE(primeira - segundo, l2 + 1 - 1e-6);
  EXPECT_LE(primeira - segundo, l2 + 1 + 2 * kFrame + 1e-6);
  EXPECT_TRUE(quiz.gruopBts->activeSelf());
  EXPECT_FALSE(quiz.inicio2);
  EXPECT_EQ(quiz.numeroPergunta, "P");
  EXPECT_EQ(falados("P"), 1);
}

TEST_F(Quiz, AShortSecondIntroIsFollowedByTheQuestionWithoutAPause) {
  // Replaced before the quiz is activated. The question must then follow within the click's length
  // and two frames, leaving no room for a one second pause.
  quiz.audioClip2 = clip("Sons/Click");
  encontra();
  double segundo = comeco("Sons/Click", 10);
  double primeira = comeco("Quiz/CorrimentoVaginal/P", 2);
  EXPECT_LE(primeira - segundo, quiz.audioClip2->length() + 2 * kFrame);
}

TEST_F(Quiz, AQuizHiddenDuringItsIntroGoesOnWhenShownAgain) {
  encontra();
  // The first clip has just ended, so the quiz is hidden inside the pause that follows it.
  rodaAte([&] { return !fonte().isPlaying(); }, 10);
  conteudo.objeto->setActive(false);
  // Three seconds would be more than enough for the pause, but a hidden quiz does not move on.
  engine.runFor(3, kFrame);
  EXPECT_TRUE(quiz.inicio);
  EXPECT_EQ(tocando(), "");
  conteudo.objeto->setActive(true);
  double mostrado = engine.clock().now();
  double segundo = comeco("Quiz/CorrimentoVaginal/Intro2", 2);
  // The full second is counted from the moment of showing; the hidden time uses up none of it.
  EXPECT_NEAR(segundo - mostrado, 1, 3 * kFrame);
}

TEST_F(Quiz, PressesDuringTheIntroOnlyClick) {
  encontra();
  for (const char* nome : {"btSim", "btNao", "btReset", "btPergunta"}) {
    quiz.verificaCollider(nome);
    // The click must sound without cutting off the intro, which the check after the loop finds
    // still playing.
    EXPECT_TRUE(quiz._audioSource->isPlaying()) << nome;
    EXPECT_EQ(linhas(LogLevel::Error, nome), 1);
  }
  EXPECT_EQ(quiz.numeroPergunta, "P");
  EXPECT_EQ(tocando(), "Quiz/CorrimentoVaginal/Intro1");
  // The second half of the intro has its own flag, so presses are tried there as well.
  comeco("Quiz/CorrimentoVaginal/Intro2", 10);
  quiz.verificaCollider("btSim");
  EXPECT_EQ(quiz.numeroPergunta, "P");
  EXPECT_EQ(tocando(), "Quiz/CorrimentoVaginal/Intro2");
  EXPECT_EQ(falados("P"), 0);
}

TEST_F(Quiz, AnswersWalkThePathUntilANodeWithoutARecordingEndsTheQuiz) {
  passaIntro();
  // Each row continues from the one before. P111 and P000 have no recording: they end the quiz and
  // leave silence. Further answers do not lengthen such a path, while btVoltar leads back to P11
  // and clears the end. At the root btVoltar stays on P.
  const struct {
    const char* botao;
    const char* caminho;
    bool fim;
    const char* tocando;
  } passos[] = {
      {"btSim", "P1", false, "Quiz/CorrimentoVaginal/P1"},
      {"btSim", "P11", false, "Quiz/CorrimentoVaginal/P11"},
      {"btSim", "P111", true, ""},
      {"btNao", "P111", true, ""},
      {"btSim", "P111", true, ""},
      {"btVoltar", "P11", false, "Quiz/CorrimentoVaginal/P11"},
      {"btVoltar", "P1", false, "Quiz/CorrimentoVaginal/P1"},
      {"btNao", "P10", false, "Quiz/CorrimentoVaginal/P10"},
      {"btPergunta", "P10", false, "Quiz/CorrimentoVaginal/P10"},
      {"btReset", "P", false, "Quiz/CorrimentoVaginal/P"},
      {"btVoltar", "P", false, "Quiz/CorrimentoVaginal/P"},
      {"btNao", "P0", false, "Quiz/CorrimentoVaginal/P0"},
      {"btNao", "P00", false, "Quiz/CorrimentoVaginal/P00"},
      {"btNao", "P000", true, ""},
      {"btReset", "P", false, "Quiz/CorrimentoVaginal/P"},
  };
  // Each press that reaches or stays on an end node logs the closing line again, so the expected
  // count grows with every such row.
  int finalizados = 0;
  for (const auto& p : passos) {
    quiz.verificaCollider(p.botao);
    finalizados += p.fim ? 1 : 0;
    EXPECT_EQ(quiz.numeroPergunta, p.caminho) << p.botao;
    EXPECT_EQ(quiz.fimQuiz, p.fim) << p.caminho;
    EXPECT_EQ(tocando(), p.tocando) << p.caminho;
    EXPECT_EQ(linhas(LogLevel::Error, "Quiz finalizado"), finalizados) << p.caminho;
    engine.runFor(0.2, kFrame);
  }
  // P111 is tried by the press that reaches it and by the two answers after it. P10 is spoken on
  // arrival and again by btPergunta.
  EXPECT_EQ(falados("P111"), 3);
  EXPECT_EQ(falados("P10"), 2);
}

TEST_F(Quiz, TheLogNamesTheRecordingWithItsExtensionWhileTheResourceHasNone) {
  passaIntro();
  quiz.verificaCollider("btSim");
  quiz.verificaCollider("btNao");
  EXPECT_EQ(falados("P10"), 1);
  EXPECT_EQ(nomeDoClip(fonte()), "Quiz/CorrimentoVaginal/P10");
  // The field that held the first intro clip now holds the clip of the current node.
  EXPECT_EQ(quiz.audioClip, fonte().clip);
}

TEST_F(Quiz, TouchesOnTheButtonsAndOnTheAvatarReachTheHandler) {
  passaIntro();
  toca(botao("btSim"));
  EXPECT_EQ(quiz.numeroPergunta, "P1");
  toca(botao("btNao"));
  EXPECT_EQ(quiz.numeroPergunta, "P10");
  toca(botao("btVoltar"));
  EXPECT_EQ(quiz.numeroPergunta, "P1");
  toca(botao("btReset"));
  EXPECT_EQ(quiz.numeroPergunta, "P");

  // P has already been spoken by the intro and by btReset, so only the increase is compared.
  int antes = falados("P");
  toca(*conteudo.objeto);
  // Once through the press on its own collider, once through the ray.
  EXPECT_EQ(linhas(LogLevel::Warning, "Mouse Down"), 1);
  // The two deliveries carry different names and neither is an answer: the question is repeated
  // twice and the path stays.
  EXPECT_EQ(linhas(LogLevel::Error, "Nulo"), 1);
  EXPECT_EQ(linhas(LogLevel::Error, "quizCorrimento"), 1);
  EXPECT_EQ(falados("P") - antes, 2);
  EXPECT_EQ(quiz.numeroPergunta, "P");
  EXPECT_EQ(tocando(), "Quiz/CorrimentoVaginal/P");
}

TEST_F(Quiz, HidingAndShowingTheQuizKeepsItsPathAndDoesNotReplayTheIntro) {
  passaIntro();
  quiz.verificaCollider("btSim");
  conteudo.objeto->setActive(false);
  engine.runFor(1, kFrame);
  conteudo.objeto->setActive(true);
  engine.runFor(1, kFrame);
  EXPECT_EQ(quiz.numeroPergunta, "P1");
  EXPECT_FALSE(quiz.inicio);
  EXPECT_FALSE(quiz.inicio2);
  // Asks for the source's clip whether or not it is still playing, since only the choice of
  // recording matters here.
  EXPECT_EQ(nomeDoClip(fonte()), "Quiz/CorrimentoVaginal/P1");
}

// The text each node was spoken from, as the book's content gives it.
std::string textoDoNo(const std::string& caminho) {
  // Reads the book's source data afresh on each call, so the expected text does not come from the
  // quiz under test. An unknown folder gives an empty text.
  std::ifstream arquivo(std::filesystem::path(SAUDE_SOURCE_DIR) /
                        "tools/book-content/quizzes.json");
  const auto conteudo = nlohmann::json::parse(arquivo);
  for (const auto& quiz : conteudo["quizzes"])
    if (quiz["pasta"] == "CorrimentoVaginal") return quiz["nos"][caminho].get<std::string>();
  return {};
}

TEST_F(Quiz, TheSpokenNodeIsWrittenAndTheClosingAdviceStaysInViewWithItsPage) {
  // Starts hidden, so it can only become visible through the quiz. The panel and label are
  // attached before encontra, ahead of the first spoken node.
  engine::SceneObject& painel = engine.createObject("painelPergunta");
  painel.setActive(false);
  quiz.painelPergunta = &painel;
  quiz.txPergunta = &painel.createChild("txPergunta").addComponent<engine::Label>("");
  encontra();
  EXPECT_FALSE(painel.activeSelf()) << "nothing is written during the intro";
  passaIntro();
  EXPECT_TRUE(painel.activeSelf());
  EXPECT_EQ(quiz.txPergunta->text(), textoDoNo("P"));
  // The third btSim reaches P111, which has no recording, so the advice of P11 stays written. The
  // btVoltar after it returns to P11 and shows the same text.
  const struct {
    const char* botao;
    const char* escrito;
  } passos[] = {{"btSim", "P1"},    {"btSim", "P11"}, {"btSim", "P11"}, {"btVoltar", "P11"},
                {"btVoltar", "P1"}, {"btNao", "P10"}, {"btReset", "P"}};
  for (const auto& p : passos) {
    quiz.verificaCollider(p.botao);
    EXPECT_EQ(quiz.txPergunta->text(), textoDoNo(p.escrito)) << p.botao << " " << p.escrito;
    engine.runFor(0.2, kFrame);
  }
  conteudo.objeto->setActive(false);
  EXPECT_FALSE(painel.activeSelf()) << "the page was lost";
  conteudo.objeto->setActive(true);
  // The last row was btReset, so the text that returns with the page is that of P.
  EXPECT_TRUE(painel.activeSelf());
  EXPECT_EQ(quiz.txPergunta->text(), textoDoNo("P"));
}

TEST_F(Quiz, TheFaceFollowsTheSpeechAndBlinksAlsoInSilence) {
  passaIntro();
  auto& mesh = *conteudo.objeto->getComponent<engine::SkinnedMesh>();
  float maior = 0;
  // Collects the largest weight of three mouth shapes over the whole speech, because a single
  // frame may fall in a quiet moment.
  while (fonte().isPlaying()) {
    engine.frame(kFrame);
    maior = std::max(
        {maior, mesh.blendShapeWeight(0), mesh.blendShapeWeight(8), mesh.blendShapeWeight(2)});
  }
  EXPECT_GT(maior, 1);
  // One more frame lets the face react to the end of the sound before the mouth must be fully
  // closed.
  engine.frame(kFrame);
  EXPECT_EQ(mesh.blendShapeWeight(0), 0);
  int fechados = 0;
  // Counts frames at full weight, not blinks, so a change in either the length or the rhythm of
  // the blink alters the total of 20.
  for (int i = 0; i < 220; ++i) {
    engine.frame(kFrame);
    fechados += mesh.blendShapeWeight(15) == 100 ? 1 : 0;
  }
  EXPECT_EQ(fechados, 20);
}

}  // namespace
