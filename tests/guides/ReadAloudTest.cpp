/*
 * Presses the read-aloud button on several screens and checks what reaches the speech backend.
 * Screen starts a harness directly on a named scene, a test plays script lines into it, and then
 * three things have to agree: the list of texts read, the speaking flag and the button's caption.
 * The last test opens its screen through the manager object instead, so it uses the harness
 * without Screen.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/LeituraEmVoz.h"
#include "platform/engine/Label.h"
#include "platform/speech/ScriptedTextToSpeech.h"
#include "tests/support/ConsoleHarness.h"

namespace {

AppOptions onScreen(const std::string& scene) {
  AppOptions options;
  options.scene = scene;
  return options;
}

struct Screen {
  explicit Screen(const std::string& scene) : run(onScreen(scene)) {}
  // A failed ASSERT leaves only this helper, not the calling test, so the test goes on and its own
  // checks report what followed.
  void play(const std::string& lines) { ASSERT_EQ(run.script(lines), 0) << run.err(); }
  speech::ScriptedTextToSpeech& reader() { return run.backend<speech::ScriptedTextToSpeech>(); }
  std::string caption(const std::string& button) {
    // The result of find is dereferenced at once, so the button's path must exist and have a
    // txOuvir child with a Label.
    return run.engine().find(button + "/txOuvir")->getComponent<engine::Label>()->text();
  }
  ConsoleHarness run;
};

TEST(ReadAloud, TheBmiResultIsReadAndASecondPressStopsIt) {
  Screen screen("IMC");
  screen.play("type peso 70\ntype altura 175\npress btCalcular\nframes 1\n");
  EXPECT_EQ(screen.caption("Canvas/btOuvirResultado"), LeituraEmVoz::kOuvir);
  screen.play("press btOuvirResultado\nframes 1\n");
  // An ASSERT, because the next line indexes the first reading and must not run on an empty list.
  ASSERT_EQ(screen.reader().read().size(), 1u);
  // 70 kg at 1.75 m gives 70 / 3.0625 = 22.857, read as 22,86. The sentence about the weight
  // follows on a second line, just as the result shows it.
  EXPECT_EQ(screen.reader().read()[0], "Seu IMC é de: 22,86\nVocê está dentro do peso ideal");
  EXPECT_TRUE(screen.reader().speaking());
  EXPECT_EQ(screen.caption("Canvas/btOuvirResultado"), LeituraEmVoz::kParar);
  EXPECT_EQ(screen.run.object("Canvas/btOuvirResultado")["components"]["LeituraEmVoz"]["lendo"],
            screen.reader().read()[0]);
  screen.play("press btOuvirResultado\nframes 1\n");
  EXPECT_FALSE(screen.reader().speaking());
  // Still one reading: the second press stopped the voice and did not queue the same text again.
  EXPECT_EQ(screen.reader().read().size(), 1u);
  EXPECT_EQ(screen.caption("Canvas/btOuvirResultado"), LeituraEmVoz::kOuvir);
}

TEST(ReadAloud, NothingToReadReadsNothing) {
  Screen screen("IMC");
  screen.play("press btOuvirResultado\nframes 1\n");
  EXPECT_TRUE(screen.reader().read().empty());
  EXPECT_FALSE(screen.reader().speaking());
}

TEST(ReadAloud, LeavingTheScreenStopsTheReading) {
  Screen screen("IMC");
  // Reading has to be under way before the screen is left, or the final check would pass without
  // proving anything.
  screen.play("type peso 70\ntype altura 175\npress btCalcular\npress btOuvirResultado\n");
  ASSERT_TRUE(screen.reader().speaking());
  screen.play("press btVoltar\nframes 2\n");
  EXPECT_NE(screen.run.engine().activeSceneName(), "IMC");
  EXPECT_FALSE(screen.reader().speaking());
}

TEST(ReadAloud, AVaccinationCalendarIsReadWholeWithoutTheButtonsWords) {
  Screen screen("Vacinas2");
  screen.play("press btCriancas\npress btOuvirCalendario\nframes 1\n");
  ASSERT_EQ(screen.reader().read().size(), 1u);
  const std::string& read = screen.reader().read()[0];
  auto* panel = screen.run.engine().find("Canvas/NavRoot/NavCriancas");
  ASSERT_TRUE(panel);
  const std::string title = panel->find("Titulo")->getComponent<engine::Label>()->text();
  const std::string first = panel->find("Vacina0")->getComponent<engine::Label>()->text();
  // rfind with position 0 matches only at the start, so the title must open the reading. The
  // newlines around the first vaccine below make it a whole line, not part of another one.
  EXPECT_EQ(read.rfind(title + "\n", 0), 0u) << read;
  EXPECT_NE(read.find("\n" + first + "\n"), std::string::npos) << read;
  // The button's caption is a label on the same screen, so a reader that gathered every label
  // would speak it too.
  EXPECT_EQ(read.find(LeituraEmVoz::kOuvir), std::string::npos) << read;
}

TEST(ReadAloud, ACheckUpAnswerIsReadWithoutItsMarkup) {
  Screen screen("CheckUp");
  screen.play(
      "press btCriancas\npress NavCriancas_0\npress btConsultas\n"
      "press btOuvirConteudo\nframes 1\n");
  ASSERT_EQ(screen.reader().read().size(), 1u);
  const std::string& read = screen.reader().read()[0];
  EXPECT_GT(read.size(), 40u);
  EXPECT_EQ(read.find("<b>"), std::string::npos) << read;
  EXPECT_NE(read.find("não substituem a consulta"), std::string::npos) << read;
}

TEST(ReadAloud, AReadingIsReadWithItsCategoryAndWhatToDo) {
  ConsoleHarness run;
  ASSERT_EQ(run.script("press ManagerLinks.btBatimentos(0)\nframes 1\nslide _slider2 185\n"
                       "slide _slider 115\nframes 1\npress btOuvirLeitura\nframes 1\n"),
            0)
      << run.err();
  auto& reader = run.backend<speech::ScriptedTextToSpeech>();
  ASSERT_EQ(reader.read().size(), 1u);
  auto text = [&](const std::string& path) {
    return run.engine().find(path)->getComponent<engine::Label>()->text();
  };
  const std::string alert = text("Canvas/alerta");
  ASSERT_NE(alert.find("Pressão muito alta"), std::string::npos) << alert;
  // The expected text is built from the labels on screen, in the order value, category, advice, so
  // rewording a label does not break the test as long as the reading follows it.
  EXPECT_EQ(reader.read()[0],
            text("Canvas/tx_valor") + "\n" + text("Canvas/classificacao") + "\n" + alert);
}

}  // namespace
