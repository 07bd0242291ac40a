/*
 * Drives the heart-rate panel, which opens on top of the diary, with scripts of presses and
 * slides. What comes out is checked in three places: the labels on screen, databatimentos.json in
 * the run's data folder, and the log. The diary and the panel share that one file, so some tests
 * save on one screen and read the list of the other. A script opens the diary on kind 1 first,
 * because the button that leads to the panel is shown for that kind alone.
 */
#include <gtest/gtest.h>

#include "health/ManagerParans.h"
#include "tests/health/HealthFixtures.h"

namespace {

using health_fixtures::readFile;
using health_fixtures::readJson;
using health_fixtures::rows;
using health_fixtures::text;
using health_fixtures::writeFile;

constexpr const char* kDiaryList = "Canvas/Historico/contentH";
constexpr const char* kPanel = "Canvas/painelParametros";
// No slash at the end: rows() adds its own, and a second one would match no path.
const std::string kPanelList = std::string(kPanel) + "/Historico/contentH";

// The text ends in a newline so that a test can append its next command directly. Kind 1 is heart
// rate and kind 3, used below as a counterexample, has no panel button.
std::string openDiary(int kind) {
  return "press ManagerLinks.btBatimentos(" + std::to_string(kind) + ")\nframes 1\n";
}

// The fraction is cut, not rounded: 72.8 gives 72 and not 73, in the label, in the component's
// field and in the file alike.
TEST(HeartRateScreen, ShowsAndSavesTheWholeBeatsPerMinute) {
  ConsoleHarness run;
  ASSERT_EQ(run.script(openDiary(1) + "press btParametros\nframes 1\n"
                                      "slide Canvas/painelParametros/slider 72.8\n"),
            0)
      << run.err();
  EXPECT_EQ(text(run, std::string(kPanel) + "/tx_valor"), "72 bpm");
  EXPECT_EQ(run.object(kPanel)["components"]["ManagerParans"]["batimentos"], 72);
  ASSERT_EQ(run.script("press ManagerParans.btGravar()\n"), 0) << run.err();
  // Compared as raw text, so the key order, the beat held as a string and the closing status are
  // all fixed here. The time is the one the harness runs at.
  EXPECT_EQ(readFile(run.dataDir() / "databatimentos.json"),
            R"({"data":[{"id":0,"datahora":"05/03/2026 14:07","medida":"72"}],"status":200})");
  auto list = rows(run, kPanelList);
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].value, "72 bpm");
  EXPECT_EQ(list[0].when, "05/03/2026 14:07");
  // The first save, made with no file yet, logs E p1 to E p3. E p4 appears only with the second
  // save, when the file already holds an entry.
  for (const char* marker : {"E p1", "E p2", "E p3"})
    EXPECT_TRUE(run.logged(marker)) << marker;
  EXPECT_FALSE(run.logged("E p4"));
  ASSERT_EQ(run.script("press ManagerParans.btGravar()\n"), 0) << run.err();
  EXPECT_TRUE(run.logged("E p4"));
}

// Two ways of having no beat: the slider not yet moved, and 0.9, which is cut to 0. Both saves are
// refused before E p1 is logged, and no file is created, not even an empty one.
TEST(HeartRateScreen, NothingIsSavedBeforeTheSliderGivesABeat) {
  ConsoleHarness run;
  ASSERT_EQ(run.script(openDiary(1) + "press btParametros\nframes 1\n"
                                      "press ManagerParans.btGravar()\n"
                                      "slide Canvas/painelParametros/slider 0.9\n"
                                      "press ManagerParans.btGravar()\n"),
            0)
      << run.err();
  EXPECT_FALSE(std::filesystem::exists(run.dataDir() / "databatimentos.json"));
  EXPECT_FALSE(run.logged("E p1"));
}

// The message must go away with the next good save, or the user would read a refusal beside a
// value that was recorded.
TEST(HeartRateScreen, GravarWithoutABeatSaysWhyAndASaveClearsIt) {
  ConsoleHarness run;
  const std::string message = std::string(kPanel) + "/msgGravacao";
  ASSERT_EQ(run.script(openDiary(1) + "press btParametros\nframes 1\n"
                                      "press ManagerParans.btGravar()\n"),
            0)
      << run.err();
  EXPECT_EQ(text(run, message), ManagerParans::kSemBatimentos);
  ASSERT_EQ(run.script("slide Canvas/painelParametros/slider 64\npress ManagerParans.btGravar()\n"),
            0)
      << run.err();
  EXPECT_EQ(text(run, message), "");
  EXPECT_EQ(readJson(run.dataDir() / "databatimentos.json")["data"][0]["medida"], "64");
}

TEST(HeartRateScreen, TheDiaryOffersItOnlyOnHeartRate) {
  for (int kind = 0; kind < 4; ++kind) {
    ConsoleHarness run;
    ASSERT_EQ(run.script(openDiary(kind)), 0) << run.err();
    EXPECT_EQ(run.object("Canvas/btParametros")["shown"], kind == 1) << kind;
  }
  ConsoleHarness run;
  // A script that presses the hidden button stops with result 2 instead of 0, and the panel is not
  // created.
  EXPECT_EQ(run.script(openDiary(3) + "press btParametros\n"), 2);
  EXPECT_TRUE(run.object(kPanel).is_null());
}

// The shared kind must still be 1 once the panel is closed, since the diary underneath goes on
// saving: its 70 has to land in the heart-rate file. A closed panel is gone from the scene, not
// just hidden, so object() gives null for it.
TEST(HeartRateScreen, ClosingLeavesTheDiaryOnHeartRate) {
  ConsoleHarness run;
  ASSERT_EQ(run.script(openDiary(1) + "press btParametros\nframes 1\n"), 0) << run.err();
  EXPECT_EQ(run.dump()["shared"]["GerenciadorMedidas.tipoParamscene"], 1);
  ASSERT_EQ(run.script("press PainelParametros.btFechar()\n"), 0) << run.err();
  EXPECT_TRUE(run.object(kPanel).is_null());
  ASSERT_EQ(run.script("slide _slider 70\npress GerenciadorMedidas.btGravar()\n"), 0) << run.err();
  EXPECT_EQ(readJson(run.dataDir() / "databatimentos.json")["data"][0]["medida"], "70");
}

// Lists run from newest to oldest. The diary saves 80 and the panel then saves 64, so the diary,
// back in front, shows 64 above 80 although it was already open when the 64 was saved.
TEST(HeartRateScreen, EntriesOfEitherScreenShowInBothLists) {
  ConsoleHarness run;
  ASSERT_EQ(run.script(openDiary(1) + "slide _slider 80\npress GerenciadorMedidas.btGravar()\n"
                                      "press btParametros\nframes 1\n"),
            0)
      << run.err();
  auto panelRows = rows(run, kPanelList);
  ASSERT_EQ(panelRows.size(), 1u);
  EXPECT_EQ(panelRows[0].value, "80 bpm");
  ASSERT_EQ(run.script("slide Canvas/painelParametros/slider 64\n"
                       "press ManagerParans.btGravar()\npress PainelParametros.btFechar()\n"),
            0)
      << run.err();
  auto diaryRows = rows(run, kDiaryList);
  ASSERT_EQ(diaryRows.size(), 2u);
  EXPECT_EQ(diaryRows[0].value, "64 bpm");
  EXPECT_EQ(diaryRows[1].value, "80 bpm");
}

// Erasing removes the file itself instead of leaving one without entries. The panel's list empties
// at once, and the diary's is empty when the panel closes.
TEST(HeartRateScreen, EraseDeletesTheSharedHeartRateFile) {
  ConsoleHarness run;
  writeFile(run.dataDir() / "databatimentos.json",
            health_fixtures::documentOf(2, "04/03/2026 10:00", "66"));
  ASSERT_EQ(run.script(openDiary(1) + "press btParametros\nframes 1\n"), 0) << run.err();
  EXPECT_EQ(rows(run, kPanelList).size(), 2u);
  ASSERT_EQ(run.script("press ManagerParans.apagarXml()\n"), 0) << run.err();
  EXPECT_FALSE(std::filesystem::exists(run.dataDir() / "databatimentos.json"));
  EXPECT_TRUE(rows(run, kPanelList).empty());
  ASSERT_EQ(run.script("press PainelParametros.btFechar()\n"), 0) << run.err();
  EXPECT_TRUE(rows(run, kDiaryList).empty());
}

// The content is valid JSON but an array, not an object with a data list. The save gets as far as
// E p1, stops before E p2 and must leave the bytes as they were, so that nothing the user had is
// overwritten.
TEST(HeartRateScreen, AnUnreadableFileAbandonsTheSave) {
  ConsoleHarness run;
  auto file = run.dataDir() / "databatimentos.json";
  writeFile(file, "[1,2,3]");
  ASSERT_EQ(run.script(openDiary(1) + "press btParametros\nframes 1\n"
                                      "slide Canvas/painelParametros/slider 70\n"
                                      "press ManagerParans.btGravar()\n"),
            0)
      << run.err();
  EXPECT_EQ(readFile(file), "[1,2,3]");
  EXPECT_TRUE(run.logged("E p1"));
  EXPECT_FALSE(run.logged("E p2"));
  // Searching backwards from position 0 matches only at the start of the line, so the prefix and
  // the file's path are fixed while the reason after them is left open.
  bool logged = false;
  for (const auto& line : run.logLines())
    logged |= line.rfind("E ManagerParans: save abandoned: " + file.string(), 0) == 0;
  EXPECT_TRUE(logged);
}

// Unlike btFechar, which returns to the diary, this button leaves the diary too. The shared kind
// stays at 1 across the change of scene.
TEST(HeartRateScreen, ItsBackButtonLeadsToPrincipal) {
  ConsoleHarness run;
  ASSERT_EQ(run.script(openDiary(1) + "press btParametros\nframes 1\n"
                                      "press ManagerParans.btVoltar()\n"),
            0)
      << run.err();
  EXPECT_EQ(run.dump()["scene"], "principal");
  EXPECT_EQ(run.dump()["shared"]["GerenciadorMedidas.tipoParamscene"], 1);
}

}  // namespace
