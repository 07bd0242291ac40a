/*
 * Drives the screen that counts glasses of water or cups of coffee and checks that the label, the
 * history list and the JSON file agree after each press. A press looks for today's entry in the
 * file, changes it or adds one, saves, and shows the list with the newest day first. Other tests
 * put an unreadable, unwritable or linked file in the way and check that no bytes are lost and
 * that the script still returns 0. The expected dates rely on the harness clock, which stands at
 * 05/03/2026 unless a test sets it.
 */
#include <gtest/gtest.h>

#include "tests/health/HealthFixtures.h"

namespace {

using health_fixtures::readFile;
using health_fixtures::readJson;
using health_fixtures::rows;
using health_fixtures::text;
using health_fixtures::writeFile;

constexpr const char* kList = "Canvas/Historico/contentH";
constexpr const char* kCount = "Canvas/tx_valor";
// The argument picks the drink: 0 works on dataagua.json and 1 on datacafe.json.
const std::string kWater = "press ManagerLinks.btAguaCafe(0)\nframes 1\n";
const std::string kCoffee = "press ManagerLinks.btAguaCafe(1)\nframes 1\n";

// Builds a document with a fixed 7 for yesterday and the given count for today, so today("5") ends
// in "medida":"5"}],"status":200}. It has no spaces because tests compare it byte for byte with
// what the app writes. The count goes in unescaped and may be any text that needs no JSON
// escaping.
std::string today(const std::string& count) {
  return R"({"data":[{"id":0,"datahora":"04/03/2026","medida":"7"},)"
         R"({"id":1,"datahora":"05/03/2026","medida":")" +
         count + R"("}],"status":200})";
}

TEST(CounterScreen, TheButtonsNameAGlassOrACup) {
  struct Case {
    std::string open;
    const char* add;
    const char* takeAway;
  };
  for (const auto& c : {Case{kWater, "Adicionar um copo", "Retirar um copo"},
                        Case{kCoffee, "Adicionar uma xícara", "Retirar uma xícara"}}) {
    ConsoleHarness run;
    ASSERT_EQ(run.script(c.open), 0) << run.err();
    EXPECT_EQ(text(run, "Canvas/btMais/txMais"), c.add);
    EXPECT_EQ(text(run, "Canvas/btMenos/txMenos"), c.takeAway);
  }
}

TEST(CounterScreen, TheFirstAddCreatesTodaysEntry) {
  ConsoleHarness run;
  ASSERT_EQ(run.script(kWater), 0) << run.err();
  EXPECT_EQ(text(run, kCount), "0");
  EXPECT_EQ(run.object("Canvas/Ilustracoes/Agua")["shown"], true);
  EXPECT_EQ(run.object("Canvas/Ilustracoes/Cafe")["shown"], false);
  ASSERT_EQ(run.script("press btMais\npress btMais\npress btMais\n"), 0) << run.err();
  EXPECT_EQ(text(run, kCount), "3");
  // Three presses leave one entry, not three, and the count is stored as text.
  EXPECT_EQ(readFile(run.dataDir() / "dataagua.json"),
            R"({"data":[{"id":0,"datahora":"05/03/2026","medida":"3"}],"status":200})");
  auto list = rows(run, kList);
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].value, "3 Copos");
  EXPECT_EQ(list[0].when, "05/03/2026");
  // Both values must turn up: -1 from a search that finds no entry for today, and 0 once the new
  // entry stands first in the data.
  EXPECT_TRUE(run.logged("E indexFind: -1"));
  EXPECT_TRUE(run.logged("E indexFind: 0"));
}

// The count is already zero and there is no entry to lower, so the press must not create a file
// that holds nothing but a zero.
TEST(CounterScreen, TakingAwayOnADayWithoutAnEntryWritesNothing) {
  ConsoleHarness run;
  ASSERT_EQ(run.script(kCoffee + "press btMenos\n"), 0) << run.err();
  EXPECT_EQ(text(run, kCount), "0");
  EXPECT_FALSE(std::filesystem::exists(run.dataDir() / "datacafe.json"));
}

TEST(CounterScreen, TheCountStaysWithinZeroAndNinetyNine) {
  struct Case {
    const char* start;
    const char* button;
    const char* shown;
    // Whether the press may change the file. At a limit it has to keep its bytes.
    bool written;
  };
  // Two cases stand on a limit and two stand one step inside it. From 98, btMais gives 99 and the
  // file becomes today("99"); from 99 it stays at 99. Going from 1 to 0 keeps today's entry with a
  // "0" instead of removing it.
  const std::vector<Case> cases = {{"99", "btMais", "99", false},
                                   {"0", "btMenos", "0", false},
                                   {"1", "btMenos", "0", true},
                                   {"98", "btMais", "99", true}};
  for (const auto& c : cases) {
    ConsoleHarness run;
    auto file = run.dataDir() / "datacafe.json";
    const std::string before = today(c.start);
    writeFile(file, before);
    ASSERT_EQ(run.script(kCoffee), 0) << run.err();
    EXPECT_EQ(text(run, kCount), c.start);
    ASSERT_EQ(run.script(std::string("press ") + c.button + "\n"), 0) << run.err();
    EXPECT_EQ(text(run, kCount), c.shown) << c.start;
    if (c.written) {
      EXPECT_EQ(readFile(file), today(c.shown)) << c.start;
    } else {
      EXPECT_EQ(readFile(file), before) << c.start;
    }
    auto list = rows(run, kList);
    ASSERT_EQ(list.size(), 2u);
    // The file holds yesterday first, while the list shows today first.
    EXPECT_EQ(list[0].value, std::string(c.shown) + " Xícaras");
    EXPECT_EQ(list[1].value, "7 Xícaras");
  }
}

TEST(CounterScreen, ADayChangeWhileOpenStartsANewEntryOnTheNextPress) {
  AppOptions options;
  // One minute before midnight, so the wait below carries the clock into 06/03/2026.
  options.now = "2026-03-05 23:59";
  ConsoleHarness run(options);
  ASSERT_EQ(run.script(kWater + "press btMais\npress btMais\nwait 120\n"), 0) << run.err();
  // Midnight alone does not refresh the label. The next press does: it finds no entry for the new
  // day and counts from zero, giving 1 and not 3.
  EXPECT_EQ(text(run, kCount), "2");
  ASSERT_EQ(run.script("press btMais\n"), 0) << run.err();
  EXPECT_EQ(text(run, kCount), "1");
  auto json = readJson(run.dataDir() / "dataagua.json");
  ASSERT_EQ(json["data"].size(), 2u);
  EXPECT_EQ(json["data"][0]["datahora"], "05/03/2026");
  EXPECT_EQ(json["data"][0]["medida"], "2");
  EXPECT_EQ(json["data"][1]["datahora"], "06/03/2026");
  EXPECT_EQ(json["data"][1]["medida"], "1");
  // The new entry takes the next id after the old day's 0.
  EXPECT_EQ(json["data"][1]["id"], 1);
  EXPECT_EQ(rows(run, kList)[0].value, "1 Copos");
}

TEST(CounterScreen, AnUnreadableFileIsKeptAsideThenReplacedByAnEmptyDocument) {
  struct Case {
    const char* what;
    std::string bytes;
  };
  // Four ways to be unreadable: no bytes at all, JSON that is cut off, valid JSON with an id of
  // the wrong type, and a byte that cannot occur in UTF-8.
  const std::vector<Case> cases = {
      {"empty", ""},
      {"not JSON", "{\"data\":[{\"id\":0,\"datahora\":\"05/03/2026\",\"medida\":\"4\"}"},
      {"id a text", R"({"data":[{"id":"0","datahora":"05/03/2026","medida":"4"}]})"},
      {"invalid UTF-8", "{\"data\":[{\"id\":0,\"datahora\":\"05/03/2026\",\"medida\":\"\xC0\"}]}"}};
  for (const auto& c : cases) {
    ConsoleHarness run;
    auto file = run.dataDir() / "dataagua.json";
    auto older = run.dataDir() / "dataagua.json.unreadable";
    auto kept = run.dataDir() / "dataagua.json.unreadable.1";
    // Occupies the first name for a copy, so the new one has to move on to ".1" and leave the
    // older bytes alone.
    writeFile(older, "an older unreadable file");
    writeFile(file, c.bytes);
    ASSERT_EQ(run.script(kWater), 0) << run.err();
    // Dashes stand for an unknown count. A zero would claim that nothing was drunk.
    EXPECT_EQ(text(run, kCount), "--") << c.what;
    EXPECT_TRUE(rows(run, kList).empty()) << c.what;
    // The first press is spent on putting the file aside and writing an empty document, so it is
    // not counted and the dashes stay. The second press below finds a readable file and counts 1.
    ASSERT_EQ(run.script("press btMais\n"), 0) << run.err();
    EXPECT_EQ(readFile(older), "an older unreadable file") << c.what;
    EXPECT_EQ(readFile(kept), c.bytes) << c.what;
    EXPECT_EQ(readFile(file), R"({"data":[],"status":0})") << c.what;
    EXPECT_EQ(text(run, kCount), "--") << c.what;
    bool logged = false;
    for (const auto& line : run.logLines())
      logged |= line.rfind("E Exception: " + file.string(), 0) == 0;
    EXPECT_TRUE(logged) << c.what;
    ASSERT_EQ(run.script("press btMais\n"), 0) << run.err();
    EXPECT_EQ(text(run, kCount), "1") << c.what;
    EXPECT_EQ(readJson(file)["data"][0]["id"], 0) << c.what;
  }
}

// Each unreadable file may hold days that no other file has: none of the copies replaces another.
TEST(CounterScreen, EveryUnreadableFileIsKeptUnderANameOfItsOwn) {
  ConsoleHarness run;
  const auto file = run.dataDir() / "dataagua.json";
  const auto copy = [&run](const std::string& ending) {
    return run.dataDir() / ("dataagua.json.unreadable" + ending);
  };
  // A name that something else holds is passed over as well.
  std::filesystem::create_directory(copy(".2"));
  ASSERT_EQ(run.script(kWater), 0) << run.err();
  for (const std::string bytes : {"primeiro", "segundo", "terceiro"}) {
    // Written behind the open screen's back. The press still notices, because it works from the
    // file as it is now and not from what was loaded on opening.
    writeFile(file, bytes);
    ASSERT_EQ(run.script("press btMais\n"), 0) << run.err();
    EXPECT_EQ(readFile(file), R"({"data":[],"status":0})") << bytes;
  }
  // The names are tried in order: "primeiro" takes the plain name, "segundo" takes ".1", and
  // "terceiro" finds the directory at ".2" and takes ".3".
  EXPECT_EQ(readFile(copy("")), "primeiro");
  EXPECT_EQ(readFile(copy(".1")), "segundo");
  EXPECT_TRUE(std::filesystem::is_directory(copy(".2")));
  EXPECT_EQ(readFile(copy(".3")), "terceiro");
  EXPECT_TRUE(run.logged("W GerenciadorAguaCafe: unreadable file kept as " + copy(".3").string()));
}

// Without a copy of the unreadable bytes, replacing the file would lose them for good.
TEST(CounterScreen, AnUnreadableFileThatCannotBeKeptAsideStaysAsItIs) {
  // The data file is a symbolic link to a file outside the data folder.
  ConsoleHarness run;
  auto file = run.dataDir() / "dataagua.json";
  auto kept = run.dataDir() / "dataagua.json.unreadable";
  // Lies beside the data folder and not in it, so the test removes it by hand at the end.
  auto outside = run.dataDir().parent_path() / "outside-secret.txt";
  const std::string bytes = "not a document";
  writeFile(outside, bytes);
  std::filesystem::create_symlink(outside, file);
  // Pressed twice to show that the second press does not find an empty document either, as it
  // would after a file was put aside.
  ASSERT_EQ(run.script(kWater + "press btMais\npress btMais\n"), 0) << run.err();
  // Replacing the file by a rename would leave a regular file here, even with the outside file
  // untouched.
  EXPECT_TRUE(std::filesystem::is_symlink(file));
  EXPECT_EQ(readFile(file), bytes);
  EXPECT_FALSE(std::filesystem::exists(kept));
  EXPECT_EQ(text(run, kCount), "--");
  EXPECT_EQ(text(run, "Canvas/msgGravacao"), "A medida não foi registrada.");
  bool logged = false;
  for (const auto& line : run.logLines())
    logged |=
        line.rfind("E GerenciadorAguaCafe: count not changed: unreadable file not kept: ", 0) == 0;
  EXPECT_TRUE(logged);
  std::filesystem::remove(outside);
}

TEST(CounterScreen, AFullDiskKeepsTheUnreadableFileAsItIs) {
  ConsoleHarness run;
  auto file = run.dataDir() / "dataagua.json";
  // Unreadable as JSON and larger than the limit set below, so the copy cannot be completed.
  const std::string bytes(4096, '{');
  writeFile(file, bytes);
  ASSERT_EQ(run.script(kWater), 0) << run.err();
  {
    // The empty document of 22 bytes would still fit under this limit. What keeps the old file in
    // place is therefore the failed copy, not a failed replacement.
    health_fixtures::FileSizeLimit full(1024);
    ASSERT_EQ(run.script("press btMais\n"), 0) << run.err();
  }
  EXPECT_EQ(readFile(file), bytes);
  // A partly written copy must not remain under the final name, where it would pass for a full
  // one.
  EXPECT_FALSE(std::filesystem::exists(run.dataDir() / "dataagua.json.unreadable"));
  EXPECT_TRUE(
      run.logged("E GerenciadorAguaCafe: count not changed: unreadable file not kept: "
                 "cannot write " +
                 (run.dataDir() / "dataagua.json.unreadable").string() + ": File too large"));
}

TEST(CounterScreen, ATodaysEntryThatIsNotANumberIsWrittenBackUnchanged) {
  ConsoleHarness run;
  auto file = run.dataDir() / "dataagua.json";
  // The document itself is readable, so nothing is put aside. Just the count cannot be raised, and
  // the label shows the text as it stands.
  writeFile(file, today("muitos"));
  ASSERT_EQ(run.script(kWater), 0) << run.err();
  EXPECT_EQ(text(run, kCount), "muitos");
  ASSERT_EQ(run.script("press btMais\n"), 0) << run.err();
  EXPECT_EQ(readFile(file), today("muitos"));
  EXPECT_EQ(text(run, kCount), "muitos");
  EXPECT_TRUE(run.logged("E Exception: \"muitos\" is not a whole number"));
  EXPECT_EQ(rows(run, kList).size(), 2u);
}

TEST(CounterScreen, EraseEmptiesTheListAndTheNextAddStartsAgainAtIdZero) {
  ConsoleHarness run;
  writeFile(run.dataDir() / "dataagua.json", today("5"));
  ASSERT_EQ(run.script(kWater + "press apagarXml\n"), 0) << run.err();
  EXPECT_EQ(text(run, kCount), "0");
  EXPECT_TRUE(rows(run, kList).empty());
  // Erasing deletes the file instead of writing an empty document, and yesterday's entry goes with
  // it.
  EXPECT_FALSE(std::filesystem::exists(run.dataDir() / "dataagua.json"));
  // Erasing again with no file left has to work as well.
  ASSERT_EQ(run.script("press apagarXml\n"), 0) << run.err();
  EXPECT_EQ(text(run, kCount), "0");
  ASSERT_EQ(run.script("press btMais\n"), 0) << run.err();
  EXPECT_EQ(readFile(run.dataDir() / "dataagua.json"),
            R"({"data":[{"id":0,"datahora":"05/03/2026","medida":"1"}],"status":200})");
}

TEST(CounterScreen, AFolderThatCannotBeWrittenLosesThePressButNotTheScreen) {
  // This harness just lends its folder. It is declared first so that the folder outlives the run
  // that points into it.
  ConsoleHarness probe;
  auto blocker = probe.dataDir() / "blocker";
  writeFile(blocker, "a file where the data folder should be");
  AppOptions options = ConsoleHarness::defaults();
  // A path below a regular file can never be created, not even by root, so this works where
  // removing permissions would not.
  options.dataDir = blocker / "saude";
  ConsoleHarness run(options);
  ASSERT_EQ(run.script(kWater + "press btMais\n"), 0) << run.err();
  EXPECT_EQ(run.dump()["scene"], "AguaCafe");
  EXPECT_TRUE(rows(run, kList).empty());
  bool logged = false;
  // The path and the system's reason follow this text, so just the start of the line is compared.
  for (const auto& line : run.logLines())
    logged |= line.rfind("E GerenciadorAguaCafe: save lost: cannot write", 0) == 0;
  EXPECT_TRUE(logged);
}

TEST(CounterScreen, BackButtonAndBackKeyLeadToTheRootMenu) {
  for (const char* leave : {"press btVoltar\n", "back\n"}) {
    ConsoleHarness run;
    ASSERT_EQ(run.script(kWater + leave), 0) << run.err();
    EXPECT_EQ(run.dump()["scene"], "principal_2") << leave;
  }
}

TEST(CounterScreen, AHundredThousandDaysAreAllKept) {
  ConsoleHarness run;
  auto file = run.dataDir() / "dataagua.json";
  // None of these entries carries today's date, so the press has to append one: it lands at index
  // 100000 and makes 100001 in all. A limit on the length of the history would show here.
  writeFile(file, health_fixtures::documentOf(100000, "01/01/2000", "8"));
  ASSERT_EQ(run.script(kWater + "press btMais\n"), 0) << run.err();
  auto json = readJson(file);
  ASSERT_EQ(json["data"].size(), 100001u);
  EXPECT_EQ(json["data"][100000]["datahora"], "05/03/2026");
  EXPECT_EQ(json["data"][100000]["id"], 100000);
}

}  // namespace
