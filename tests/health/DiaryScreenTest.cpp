/*
 * Drives the diary screen by script and checks what it shows, logs and stores for blood pressure,
 * heart rate, glucose and weight. A test gives a ConsoleHarness the commands from open(), adds
 * slides, typed values and presses, then reads back the scene objects, the list rows and the JSON
 * file in the data folder. The harness clock starts at 05/03/2026 14:07, and the expected
 * timestamps count from there. Files written before the script runs play the part of an earlier
 * history, including ones the screen must refuse to touch.
 */
#include <gtest/gtest.h>

#include "health/TipoDeMedida.h"
#include "platform/engine/RectTransform.h"
#include "tests/health/HealthFixtures.h"

namespace {

using health_fixtures::readFile;
using health_fixtures::readJson;
using health_fixtures::rows;
using health_fixtures::text;
using health_fixtures::writeFile;

// rows() and contentHeight() are both given this path, so the entries and the height that grows
// with them are read from the same object.
constexpr const char* kList = "Canvas/Historico/contentH";

// Builds script text without running it, so a test can append its own commands; the closing line
// break is what lets them follow directly. The one button serves all four kinds, told apart by the
// number. The single frame passes before an appended command reaches the new screen.
std::string open(int kind) {
  return "press ManagerLinks.btBatimentos(" + std::to_string(kind) + ")\nframes 1\n";
}

// The result is a copy of the component's state at the moment of the call, so it has to be asked
// for again after each further script.
engine::Json diary(ConsoleHarness& run) {
  return run.object("Canvas")["components"]["GerenciadorMedidas"];
}

TEST(DiaryScreen, TheFirstSaveCreatesTheFileWithIdZeroAndStatus200) {
  ConsoleHarness run;
  ASSERT_EQ(run.script(open(1) + "slide _slider 72\npress btGravar\n"), 0) << run.err();
  auto file = run.dataDir() / "databatimentos.json";
  // Comparing the whole text fixes more than the values: the key order, the lack of spaces, and
  // the measurement being stored as text while the id is a number.
  EXPECT_EQ(readFile(file),
            R"({"data":[{"id":0,"datahora":"05/03/2026 14:07","medida":"72"}],"status":200})");
  auto list = rows(run, kList);
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].value, "72 bpm");
  EXPECT_EQ(list[0].when, "05/03/2026 14:07");
  EXPECT_TRUE(run.logged("E Path persistentData: " + run.dataDir().string()));
  // The logged number matches the entries the file now holds: 1 here, 100001 in the large-file
  // test below.
  EXPECT_TRUE(run.logged("E 1"));
  EXPECT_TRUE(run.logged("W 72"));
}

TEST(DiaryScreen, ThreeSavesListNewestOnTopAndGrowTheContent) {
  ConsoleHarness run;
  // Each wait moves the clock on by a minute, so the three saves fall at 14:07, 14:08 and 14:09.
  ASSERT_EQ(run.script(open(2) + "slide _slider 90\npress btGravar\nwait 60\n"
                                 "slide _slider 110\npress btGravar\nwait 60\n"
                                 "slide _slider 515\npress btGravar\n"),
            0)
      << run.err();
  auto json = readJson(run.dataDir() / "dataclicose.json");
  ASSERT_EQ(json["data"].size(), 3u);
  // The file keeps the order of saving, with ids equal to positions; it is the list on screen that
  // is turned round, so id 2 appears in row 0.
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(json["data"][i]["id"], i);
  auto list = rows(run, kList);
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0].value, "515 mg/dL");
  EXPECT_EQ(list[0].when, "05/03/2026 14:09");
  EXPECT_EQ(list[2].value, "90 mg/dL");
  EXPECT_EQ(list[2].when, "05/03/2026 14:07");
  // The emptied list in the erase test measures 50, so the three entries account for the other
  // 150.
  EXPECT_FLOAT_EQ(health_fixtures::contentHeight(run, kList), 200);
}

TEST(DiaryScreen, OpeningSetsTheKindsRangesTitleAndFile) {
  struct Case {
    int kind;
    const char* title;
    const char* file;
    // These belong to the slider in the Valor card. For pressure that is the diastolic one, hence
    // 80; the systolic 120 is checked in the next test.
    float min, max, value;
    bool secondShown;
    int fontSize;
  };
  const std::vector<Case> cases = {
      {0, "Pressão", "/datapressao.json", 0, 131, 80, true, 16},
      {1, "Batimentos", "/databatimentos.json", 50, 200, 80, false, 20},
      {2, "Glicose", "/dataclicose.json", 20, 515, 100, false, 20},
      {3, "Peso", "/datapeso.json", 20, 250, 100, false, 20}};
  // The position must equal the kind's number, because the loop below compares the two to demand
  // that one picture is shown and the other three are hidden.
  const char* pictures[] = {"Pressao", "Batimentos", "Glicose", "Peso"};
  for (const auto& c : cases) {
    ConsoleHarness run;
    ASSERT_EQ(run.script(open(c.kind)), 0) << run.err();
    EXPECT_EQ(text(run, "Canvas/tx_valor"), c.title);
    EXPECT_EQ(run.object("Canvas/tx_valor")["components"]["Label"]["fontSize"], c.fontSize);
    EXPECT_EQ(diary(run)["gameDataProjectFilePath"], c.file);
    auto slider = run.object("Canvas/Valor/_slider")["components"]["Slider"];
    EXPECT_EQ(slider["min"], c.min) << c.kind;
    EXPECT_EQ(slider["max"], c.max) << c.kind;
    EXPECT_EQ(slider["value"], c.value) << c.kind;
    EXPECT_EQ(run.object("Canvas/_slider2Obj")["shown"], c.secondShown);
    for (int k = 0; k < 4; ++k) {
      EXPECT_EQ(run.object(std::string("Canvas/Ilustracoes/") + pictures[k])["shown"], k == c.kind);
    }
  }
}

TEST(DiaryScreen, PressureOpensAt120Over80AndEverySaveHoldsBothValues) {
  ConsoleHarness run;
  ASSERT_EQ(run.script(open(0)), 0) << run.err();
  EXPECT_EQ(diary(run)["medida"], "80");
  EXPECT_EQ(diary(run)["medida2"], "120");
  // The title stays in tx_valor until a slider moves; after that the same label carries the value
  // with its unit.
  EXPECT_EQ(text(run, "Canvas/tx_valor"), "Pressão");
  // The save comes before the slide, so the first entry keeps the untouched opening pair 120/80.
  // The next script saves 120/85 and then, once the second slider has moved, 130/85: medida2 goes
  // in front of the slash and medida behind it.
  ASSERT_EQ(run.script("press btGravar\nslide _slider 85\n"), 0) << run.err();
  EXPECT_EQ(text(run, "Canvas/tx_valor"), "120/85 mmHg");
  ASSERT_EQ(run.script("press btGravar\nslide _slider2 130\npress btGravar\n"), 0) << run.err();
  auto json = readJson(run.dataDir() / "datapressao.json");
  EXPECT_EQ(json["data"][0]["medida"], "120/80");
  EXPECT_EQ(json["data"][1]["medida"], "120/85");
  EXPECT_EQ(json["data"][2]["medida"], "130/85");
  auto list = rows(run, kList);
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0].value, "130/85 mmHg");
  EXPECT_EQ(list[0].fontSize, 16);
}

TEST(DiaryScreen, ValuesAreFormattedAsTheKindSays) {
  struct Case {
    int kind;
    const char* locale;
    const char* slide;
    const char* shown;
    const char* saved;
  };
  // Heart rate drops its fraction (79.9 gives 79), while weight is rounded to one decimal with the
  // separator of the locale: 72.45 gives 72,5 and 72.44 gives 72,4. A slide beyond the range stops
  // at its end, 9999 at 515 and 10 at 50. The unit is shown but not saved.
  const std::vector<Case> cases = {
      {1, "pt-BR", "79.9", "79 bpm", "79"},     {3, "pt-BR", "72.46", "72,5 kg", "72,5"},
      {3, "en-US", "72.46", "72.5 kg", "72.5"}, {3, "pt-BR", "80", "80,0 kg", "80,0"},
      {3, "pt-BR", "72.45", "72,5 kg", "72,5"}, {3, "pt-BR", "72.44", "72,4 kg", "72,4"},
      {2, "pt-BR", "9999", "515 mg/dL", "515"}, {1, "pt-BR", "10", "50 bpm", "50"}};
  // Indexed by kind. No case here uses kind 0, but its name has to stay in front to keep the
  // others in place.
  const char* files[] = {"datapressao.json", "databatimentos.json", "dataclicose.json",
                         "datapeso.json"};
  for (const auto& c : cases) {
    AppOptions options;
    options.locale = c.locale;
    ConsoleHarness run(options);
    ASSERT_EQ(run.script(open(c.kind) + "slide _slider " + c.slide + "\npress btGravar\n"), 0)
        << run.err();
    EXPECT_EQ(text(run, "Canvas/tx_valor"), c.shown) << c.slide;
    EXPECT_EQ(readJson(run.dataDir() / files[c.kind])["data"][0]["medida"], c.saved) << c.slide;
  }
}

// The one-decimal form reaches the stored value only with a movement of the slider. An untouched
// 100 is saved as "100", although the field beside the slider opens with "100,0".
TEST(DiaryScreen, WeightKeepsItsOpeningValueAsAWholeNumberUntilTheSliderMoves) {
  ConsoleHarness run;
  ASSERT_EQ(run.script(open(3)), 0) << run.err();
  EXPECT_EQ(diary(run)["medida"], "100");
  EXPECT_EQ(text(run, "Canvas/tx_valor"), "Peso");
  ASSERT_EQ(run.script("press btGravar\n"), 0) << run.err();
  EXPECT_EQ(readJson(run.dataDir() / "datapeso.json")["data"][0]["medida"], "100");
}

TEST(DiaryScreen, EraseDeletesTheKindsFileOnlyAndBackLeadsToPrincipal) {
  ConsoleHarness run;
  // A history of another kind, there to show that erasing heart rate leaves it alone.
  writeFile(run.dataDir() / "datapeso.json", health_fixtures::documentOf(2, "01/01/2026", "70"));
  ASSERT_EQ(run.script(open(1) + "slide _slider 72\npress btGravar\n"), 0) << run.err();
  ASSERT_EQ(rows(run, kList).size(), 1u);
  ASSERT_EQ(run.script("press apagarXml\n"), 0) << run.err();
  EXPECT_FALSE(std::filesystem::exists(run.dataDir() / "databatimentos.json"));
  EXPECT_TRUE(std::filesystem::exists(run.dataDir() / "datapeso.json"));
  EXPECT_TRUE(rows(run, kList).empty());
  EXPECT_FLOAT_EQ(health_fixtures::contentHeight(run, kList), 50);
  // The second erase finds its file already gone and must still let the script succeed.
  ASSERT_EQ(run.script("press apagarXml\npress btVoltar\n"), 0) << run.err();
  EXPECT_EQ(run.dump()["scene"], "principal");
}

TEST(DiaryScreen, TheBackKeyLeadsToPrincipal) {
  ConsoleHarness run;
  ASSERT_EQ(run.script(open(2) + "back\n"), 0) << run.err();
  EXPECT_EQ(run.dump()["scene"], "principal");
}

TEST(DiaryScreen, AnUnreadableFileIsLeftAsItIsAndNothingIsSaved) {
  struct Case {
    const char* what;
    std::string bytes;
  };
  // Each case fails at a different depth: no text at all, no JSON, the wrong type for the list,
  // the wrong type inside an entry, and a byte that UTF-8 does not allow.
  const std::vector<Case> cases = {
      {"empty", ""},
      {"not JSON", "<medidas/>"},
      {"data not a list", R"({"data":{"id":0},"status":200})"},
      {"id a text", R"({"data":[{"id":"zero","datahora":"05/03/2026 14:07","medida":"80"}]})"},
      {"invalid UTF-8", "{\"data\":[{\"id\":0,\"datahora\":\"\xFF\",\"medida\":\"80\"}]}"}};
  for (const auto& c : cases) {
    ConsoleHarness run;
    auto file = run.dataDir() / "databatimentos.json";
    writeFile(file, c.bytes);
    ASSERT_EQ(run.script(open(1) + "slide _slider 90\npress btGravar\n"), 0) << run.err();
    EXPECT_EQ(readFile(file), c.bytes) << c.what;
    EXPECT_TRUE(rows(run, kList).empty()) << c.what;
    int complaints = 0;
    for (const auto& line : run.logLines()) {
      // rfind with position 0 can match only at the start of the line, and each match adds 1.
      // Opening the screen and saving must complain once each, which makes the 2 expected below.
      complaints += line.rfind("E history not shown: " + file.string(), 0) == 0;
      complaints += line.rfind("E GerenciadorMedidas: save abandoned: " + file.string(), 0) == 0;
    }
    EXPECT_EQ(complaints, 2) << c.what;
  }
}

// A missing list counts as an empty history, unlike a list of the wrong type. The save writes data
// and status afresh, so the unknown key "versao" does not survive.
TEST(DiaryScreen, ADocumentWithoutDataGetsItsListOnTheNextSave) {
  ConsoleHarness run;
  auto file = run.dataDir() / "dataclicose.json";
  writeFile(file, R"({"status":200,"versao":3})");
  ASSERT_EQ(run.script(open(2) + "slide _slider 99\npress btGravar\n"), 0) << run.err();
  EXPECT_EQ(readFile(file),
            R"({"data":[{"id":0,"datahora":"05/03/2026 14:07","medida":"99"}],"status":200})");
}

TEST(DiaryScreen, AFolderThatCannotBeWrittenLosesTheSaveButNotTheScreen) {
  ConsoleHarness probe;
  auto blocker = probe.dataDir() / "blocker";
  writeFile(blocker, "a file where the data folder should be");
  AppOptions options = ConsoleHarness::defaults();
  // The parent of this path is a regular file, so the folder can be neither found nor created. The
  // probe harness serves only to lend a place for that file.
  options.dataDir = blocker / "saude";
  ConsoleHarness run(options);
  ASSERT_EQ(run.script(open(1) + "slide _slider 90\npress btGravar\n"), 0) << run.err();
  EXPECT_EQ(run.dump()["scene"], "Batimentos");
  // An entry that did not reach the disk must not appear in the list either.
  EXPECT_TRUE(rows(run, kList).empty());
  bool logged = false;
  for (const auto& line : run.logLines())
    logged |= line.rfind("E GerenciadorMedidas: save lost: cannot write", 0) == 0;
  EXPECT_TRUE(logged);
}

TEST(DiaryScreen, AHundredThousandEntriesAreAllKeptBySaving) {
  ConsoleHarness run;
  auto file = run.dataDir() / "databatimentos.json";
  writeFile(file, health_fixtures::documentOf(100000, "04/03/2026 10:00", "70"));
  ASSERT_EQ(run.script(open(1) + "slide _slider 75\npress btGravar\n"), 0) << run.err();
  auto json = readJson(file);
  ASSERT_EQ(json["data"].size(), 100001u);
  // The new entry goes behind the 100000 existing ones, with an id that again equals its position.
  EXPECT_EQ(json["data"][100000]["id"], 100000);
  EXPECT_EQ(json["data"][100000]["medida"], "75");
  EXPECT_TRUE(run.logged("E 100001"));
}

}  // namespace

namespace {

// The value beside each slider: shown from the opening, stepped by one, typed.
TEST(DiaryScreen, EachSliderShowsItsValueFromTheStartAndTakesStepsAndTypedValues) {
  struct Case {
    int kind;
    const char* card;     // the slider's card
    const char* opening;  // the field as the screen opens
    const char* unit;
    // An @ stands for the path of that row, filled in by the loop below.
    const char* commands;  // on the card's row "ajuste"
    const char* field;     // the field afterwards
    const char* shown;     // tx_valor afterwards
    const char* saved;     // the entry Gravar writes
  };
  // A press moves pressure and heart rate by 1 but weight by a tenth, from 100,0 to 99,9. In the
  // refused case the field keeps the typed 9999, while the title and the saved 100 show that the
  // slider never moved.
  const Case cases[] = {
      {0, "_slider2Obj", "120", "mmHg", "press @/btMais\npress @/btMais\n", "122", "122/80 mmHg",
       "122/80"},
      {0, "Valor", "80", "mmHg", "press @/btMenos\n", "79", "120/79 mmHg", "120/79"},
      {0, "Valor", "80", "mmHg", "type @/valor 95\n", "95", "120/95 mmHg", "120/95"},
      {1, "Valor", "80", "bpm", "press @/btMais\n", "81", "81 bpm", "81"},
      // A value outside the slider's range is not taken: the slider keeps its own.
      {2, "Valor", "100", "mg/dL", "type @/valor 9999\n", "9999", "Glicose", "100"},
      {3, "Valor", "100,0", "kg", "press @/btMenos\n", "99,9", "99,9 kg", "99,9"},
      {3, "Valor", "100,0", "kg", "type @/valor 72,5\n", "72,5", "72,5 kg", "72,5"},
  };
  for (const Case& c : cases) {
    ConsoleHarness run;
    ASSERT_EQ(run.script(open(c.kind)), 0) << run.err();
    const std::string row = std::string("Canvas/") + c.card + "/ajuste";
    EXPECT_EQ(run.object(row + "/valor")["components"]["InputField"]["text"], c.opening)
        << c.kind << " " << c.card;
    EXPECT_EQ(text(run, row + "/unidade"), c.unit);
    std::string commands = c.commands;
    // Ends because the inserted path holds no @ itself; one that did would be replaced for ever.
    for (std::size_t at; (at = commands.find('@')) != std::string::npos;)
      commands.replace(at, 1, row);
    ASSERT_EQ(run.script(commands + "press btGravar\n"), 0) << run.err();
    EXPECT_EQ(run.object(row + "/valor")["components"]["InputField"]["text"], c.field)
        << c.commands;
    EXPECT_EQ(text(run, "Canvas/tx_valor"), c.shown) << c.commands;
    // Joined as text because arquivo brings its own leading slash; the path operator / would take
    // it for an absolute path and drop the data folder.
    const std::filesystem::path file =
        run.dataDir().string() + TipoDeMedida::da(TipoDeMedida::Tela::Diario, c.kind)->arquivo;
    EXPECT_EQ(readJson(file)["data"][0]["medida"], c.saved) << c.commands;
  }
}

TEST(DiaryScreen, TheSystolicSliderComesBeforeTheDiastolic) {
  ConsoleHarness run;
  ASSERT_EQ(run.script(open(0)), 0) << run.err();
  auto& layout = run.engine().layout();
  // The rectangles read below come from the layout, so it is brought up to date first.
  layout.update();
  auto top = [&run](const char* path) {
    return run.engine().find(path)->getComponent<engine::RectTransform>()->screenRect().y;
  };
  // y grows downwards on the screen, so the smaller value is the slider higher up.
  EXPECT_LT(top("Canvas/_slider2Obj/_slider2"), top("Canvas/Valor/_slider"));
}

}  // namespace
