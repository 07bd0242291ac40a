/*
 * Follows the breathing exercise at two levels. BreathingSteps calls controlaScale() by hand on a
 * minimal scene, to count the steps of each phase; BreathingScreen runs the Relaxamento scene
 * through the console harness, to check when those steps fall in frames, along with labels, sound
 * cues and the start/stop button. Both read the state from the GerenciaRelaxamento component, with
 * the image's scale as the measure of the breath.
 */
#include <gtest/gtest.h>

#include <string>

#include "health/GerenciaRelaxamento.h"
#include "platform/engine/AudioSource.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Label.h"
#include "tests/support/ConsoleHarness.h"

namespace {

// The step counts of one breath, step by step, with no clock involved.
class BreathingSteps : public ::testing::Test {
 protected:
  BreathingSteps() {
    auto& root = e.createObject("Canvas");
    relax = &root.addComponent<GerenciaRelaxamento>();
    relax->relaxImg = &root.createChild("relaxImg");
    relax->txBt = &root.createChild("txBt").addComponent<engine::Label>("INICIAR");
    relax->txIndicador = &root.createChild("txIndicador").addComponent<engine::Label>("Pronto");
  }
  float escala() const { return relax->relaxImg->localScale().x; }
  const std::string& indicador() const { return relax->txIndicador->text(); }

  engine::Engine e;
  GerenciaRelaxamento* relax = nullptr;
};

TEST_F(BreathingSteps, OneBreathTakesEightyFourStepsInTheirPhases) {
  // Zero means not seen yet, which is free to use because steps count from 1; each variable keeps
  // the first step that matches.
  int cheio = 0, expira = 0, inspira = 0, lentoSubindo = 0, lentoDescendo = 0;
  for (int passo = 1; passo <= 84; ++passo) {
    relax->controlaScale();
    if (!cheio && escala() >= 2.0f) cheio = passo;
    if (!lentoSubindo && relax->crescente && relax->taxaCrescimento == 0.02f) lentoSubindo = passo;
    if (!lentoDescendo && !relax->crescente && relax->taxaCrescimento == 0.015f)
      lentoDescendo = passo;
    if (!expira && indicador() == "Expirar") expira = passo;
    // Looked for only after "Expirar", so that it marks the end of the breath and not its start.
    if (expira && !inspira && indicador() == "Inspirar") inspira = passo;
  }
  EXPECT_EQ(lentoSubindo, 18);   // 17 steps of 0.03 first
  // 1 + 17 * 0.03 + 25 * 0.02 = 2.01, the first size at or past 2.
  EXPECT_EQ(cheio, 42);          // then 25 of 0.02
  EXPECT_EQ(expira, 45);         // two steps of rest, then the third step at full size
  EXPECT_EQ(lentoDescendo, 72);  // 27 steps of 0.03 down
  EXPECT_EQ(inspira, 84);        // and 13 of 0.015
  EXPECT_TRUE(relax->crescente);
  // From 2.0, 27 * 0.03 and 13 * 0.015 come off, leaving 0.995, the first size under 1. The
  // tolerance covers the rounding of repeated float additions.
  EXPECT_NEAR(escala(), 0.995f, 1e-4f);
  EXPECT_EQ(relax->relaxImg->localScale().y, escala());
  EXPECT_EQ(relax->relaxImg->localScale().z, 1.0f);
}

TEST_F(BreathingSteps, FullSizeIsHeldAtTwoWhileResting) {
  // 2.01 is the size that growing from 1 ends on. The first two steps hold it at 2 and count the
  // rest in contaBaixa; the third clears the count, turns round and already shrinks by 0.03.
  relax->relaxImg->setLocalScale({2.01f, 2.01f, 1});
  relax->controlaScale();
  EXPECT_EQ(relax->relaxImg->localScale().x, 2.0f);
  EXPECT_EQ(relax->contaBaixa, 1);
  relax->controlaScale();
  EXPECT_EQ(relax->contaBaixa, 2);
  EXPECT_TRUE(relax->crescente);
  relax->controlaScale();
  EXPECT_EQ(relax->contaBaixa, 0);
  EXPECT_FALSE(relax->crescente);
  EXPECT_FLOAT_EQ(escala(), 1.97f);
}

// The screen as the console runs it, at 60 frames a second: one step every six frames after
// the first sixty.
class BreathingScreen : public ::testing::Test {
 protected:
  // Static because it is called to build run, before the fixture is complete.
  static AppOptions naTela() {
    AppOptions options;
    options.scene = "Relaxamento";
    return options;
  }
  BreathingScreen() : run(naTela()) {
    relax = run.engine().find("Canvas")->getComponent<GerenciaRelaxamento>();
  }
  // Kept void, as ASSERT_EQ requires of the function it is used in.
  void aperta() { ASSERT_EQ(run.script("press btIniciar\n"), 0) << run.err(); }
  // Runs the frames up to just before step n, counted from the press (which ran one frame).
  void ateAntesDoPasso(int n) { frames(58 + 6 * (n - 1) - feitos); }
  void frames(int n) {
    run.engine().runFrames(n, kFrame);
    feitos += n;
  }
  float escala() const { return relax->relaxImg->localScale().x; }
  std::string indicador() const { return relax->txIndicador->text(); }
  // The cue's name while it is playing, and empty when there is no source, no clip or no sound.
  std::string dica() const {
    auto* source = relax->audioSource;
    return source && source->clip && source->isPlaying() ? source->clip->name : "";
  }

  static constexpr double kFrame = 1.0 / 60;
  ConsoleHarness run;
  GerenciaRelaxamento* relax = nullptr;
  // Counts only what frames() ran, not the press's frame, and must go back to 0 when a new press
  // restarts the exercise.
  int feitos = 0;
};

TEST_F(BreathingScreen, StartAnnouncesBreathingInAndTheFirstStepComesAfterOneSecond) {
  EXPECT_EQ(relax->txBt->text(), "INICIAR");
  aperta();
  EXPECT_EQ(relax->txBt->text(), "PARAR");
  EXPECT_EQ(indicador(), "Inspirar");
  EXPECT_EQ(dica(), "Relaxamento/Inspira");
  EXPECT_TRUE(relax->iniciado);
  frames(58);
  EXPECT_EQ(escala(), 1.0f);
  frames(1);
  EXPECT_FLOAT_EQ(escala(), 1.03f);
  frames(5);
  EXPECT_FLOAT_EQ(escala(), 1.03f);
  frames(1);
  EXPECT_FLOAT_EQ(escala(), 1.06f);
}

TEST_F(BreathingScreen, ABreathRunsOverSimulatedTimeWithItsLabelsAndCues) {
  aperta();
  ateAntesDoPasso(45);
  EXPECT_EQ(escala(), 2.0f);
  EXPECT_EQ(indicador(), "Inspirar");
  // Steps 43 and 44 were the rest; step 45, on the next frame, begins breathing out.
  EXPECT_EQ(relax->contaBaixa, 2);
  frames(1);
  EXPECT_EQ(indicador(), "Expirar");
  EXPECT_EQ(dica(), "Relaxamento/Expira");
  EXPECT_FLOAT_EQ(escala(), 1.97f);
  ateAntesDoPasso(84);
  EXPECT_EQ(indicador(), "Expirar");
  frames(1);
  EXPECT_EQ(indicador(), "Inspirar");
  EXPECT_EQ(dica(), "Relaxamento/Inspira");
  EXPECT_TRUE(relax->crescente);
  frames(6);
  EXPECT_GT(escala(), 1.0f);
}

TEST_F(BreathingScreen, StopWhileBreathingOutThenStartAgain) {
  aperta();
  ateAntesDoPasso(50);
  // Five steps down, 45 to 49, have brought the size to 1.85.
  ASSERT_FALSE(relax->crescente);
  ASSERT_EQ(run.script("press btIniciar\n"), 0) << run.err();
  EXPECT_EQ(relax->txBt->text(), "INICIAR");
  EXPECT_EQ(indicador(), "Pronto");
  EXPECT_FALSE(relax->iniciado);
  EXPECT_EQ(escala(), 1.0f);
  run.engine().runFor(3, kFrame);
  EXPECT_EQ(escala(), 1.0f);  // no step runs while stopped

  feitos = 0;
  aperta();
  EXPECT_EQ(indicador(), "Inspirar");
  EXPECT_EQ(dica(), "Relaxamento/Inspira");
  ateAntesDoPasso(1);
  // The stop reset the size but not the direction, so the first step still shrinks, by the slow
  // 0.015 used near size 1. That takes it to 0.985, below 1, which turns it to growing; the next
  // step adds 0.03.
  EXPECT_FALSE(relax->crescente);
  frames(1);
  EXPECT_FLOAT_EQ(escala(), 0.985f);
  EXPECT_TRUE(relax->crescente);
  EXPECT_EQ(indicador(), "Inspirar");
  EXPECT_EQ(dica(), "Relaxamento/Inspira");
  frames(6);
  EXPECT_FLOAT_EQ(escala(), 1.015f);
}

TEST_F(BreathingScreen, StopDuringTheRestThenStartAgainResetsTheRestCount) {
  aperta();
  ateAntesDoPasso(44);
  ASSERT_EQ(relax->contaBaixa, 1);
  // Both presses go in one script, so the second restarts at once, with the count of 1 left by
  // step 43.
  ASSERT_EQ(run.script("press btIniciar\npress btIniciar\n"), 0) << run.err();
  EXPECT_EQ(escala(), 1.0f);
  EXPECT_EQ(relax->contaBaixa, 1);  // kept by the stop
  feitos = 0;
  ateAntesDoPasso(1);
  frames(1);
  // The first step finds the image below full size and clears the count, so the next rest is again
  // two full steps.
  EXPECT_EQ(relax->contaBaixa, 0);
  EXPECT_FLOAT_EQ(escala(), 1.03f);
}

TEST_F(BreathingScreen, TwoQuickPressesStopAndResetTheImage) {
  // The 70 frames let two steps run, at frames 60 and 66, so the stop has a size of at least 1.06
  // to reset.
  ASSERT_EQ(run.script("press btIniciar\nframes 70\npress btIniciar\n"), 0) << run.err();
  EXPECT_FALSE(relax->iniciado);
  EXPECT_EQ(escala(), 1.0f);
  EXPECT_EQ(relax->txBt->text(), "INICIAR");
  EXPECT_FALSE(relax->isInvoking("controlaScale"));
}

TEST(BreathingBack, TheBackButtonAndTheBackKeyLeadToTheToolsMenu) {
  // The back key needs a frame to be handled, whereas press runs one itself. Each command gets its
  // own harness because it leaves the scene.
  for (const char* comando : {"press btVoltar\n", "back\nframes 1\n"}) {
    AppOptions options;
    options.scene = "Relaxamento";
    ConsoleHarness run(options);
    ASSERT_EQ(run.script(comando), 0) << run.err();
    EXPECT_EQ(run.dump()["scene"], "principal") << comando;
  }
}

}  // namespace
