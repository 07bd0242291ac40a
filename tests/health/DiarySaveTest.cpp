#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "health/GerenciadorMedidas.h"
#include "platform/engine/Engine.h"
#include "tests/health/HealthFixtures.h"

namespace {

using health_fixtures::documentOf;
using health_fixtures::readFile;
using health_fixtures::text;
using health_fixtures::writeFile;

const std::string kNotRecorded(GerenciadorMedidas::kNaoRegistrada);

// A screen with a history list, and one save on it as the user makes it.
struct Screen {
  const char* name;
  std::string open;
  const char* file;
  std::string list;
  std::string save;
  // What the file holds when the screen opens.
  std::string before;
  // The label that says a save failed.
  std::string message = "Canvas/msgGravacao";
};

const std::string kDiaryList = "Canvas/Historico/contentH";

std::string openDiary(int kind) {
  return "press ManagerLinks.btBatimentos(" + std::to_string(kind) + ")\nframes 1\n";
}

std::vector<Screen> screens() {
  const std::string dated = "04/03/2026 09:30";
  return {
      {"heart rate", openDiary(1), "databatimentos.json", kDiaryList,
       "slide _slider 72\npress GerenciadorMedidas.btGravar()\n", documentOf(30, dated, "61")},
      {"blood pressure", openDiary(0), "datapressao.json", kDiaryList,
       "slide _slider 85\npress GerenciadorMedidas.btGravar()\n", documentOf(30, dated, "130/90")},
      {"weight", openDiary(3), "datapeso.json", kDiaryList,
       "slide _slider 71.4\npress GerenciadorMedidas.btGravar()\n", documentOf(30, dated, "70,5")},
      {"heart-rate panel", openDiary(1) + "press btParametros\nframes 1\n", "databatimentos.json",
       "Canvas/painelParametros/Historico/contentH",
       "slide Canvas/painelParametros/slider 66\npress ManagerParans.btGravar()\n",
       documentOf(30, dated, "61"), "Canvas/painelParametros/msgGravacao"},
      // Yesterday's entries only: the first press adds today's, the next one changes it.
      {"water counter", "press ManagerLinks.btAguaCafe(0)\nframes 1\n", "dataagua.json", kDiaryList,
       "press btMais\n", documentOf(30, "04/03/2026", "6")},
  };
}

// The list as the dump shows it: the content object and every object below it. Where the list
// sits on the page depends on what is above it (the readings chosen differ between the runs),
// so of each rectangle only its size is compared.
std::vector<engine::Json> shownList(ConsoleHarness& run, const std::string& content) {
  std::vector<engine::Json> found;
  const engine::Json dump = run.dump();
  for (engine::Json entry : dump["objects"]) {
    const std::string path = entry["path"];
    if (path != content && path.rfind(content + "/", 0) != 0) continue;
    if (entry.contains("screenRect")) {
      const engine::Json rect = entry["screenRect"];
      entry["screenRect"] = {rect[2], rect[3]};
    }
    found.push_back(entry);
  }
  EXPECT_FALSE(found.empty()) << "no list " << content;
  return found;
}

std::vector<const engine::SceneObject*> rowObjects(ConsoleHarness& run, const Screen& screen) {
  std::vector<const engine::SceneObject*> found;
  for (const auto& row : run.engine().find(screen.list)->children())
    found.push_back(row.get());
  return found;
}

// The list of a new run that opens the screen on the file as the other run left it.
std::vector<engine::Json> freshList(ConsoleHarness& saved, const Screen& screen) {
  ConsoleHarness fresh;
  writeFile(fresh.dataDir() / screen.file, readFile(saved.dataDir() / screen.file));
  EXPECT_EQ(fresh.script(screen.open), 0) << fresh.err();
  return shownList(fresh, screen.list);
}

void open(ConsoleHarness& run, const Screen& screen) {
  writeFile(run.dataDir() / screen.file, screen.before);
  ASSERT_EQ(run.script(screen.open + "frames 1\n"), 0) << run.err();
}

TEST(DiarySave, SavesShowTheRowsOfAFreshLoadOfTheFileSaved) {
  for (const auto& screen : screens()) {
    SCOPED_TRACE(screen.name);
    ConsoleHarness run;
    open(run, screen);
    ASSERT_EQ(run.script(screen.save + "frames 1\n"), 0) << run.err();
    EXPECT_EQ(shownList(run, screen.list), freshList(run, screen));
    ASSERT_EQ(run.script("wait 60\n" + screen.save + "frames 1\n"), 0) << run.err();
    EXPECT_EQ(shownList(run, screen.list), freshList(run, screen));
  }
}

TEST(DiarySave, ASaveOnTheListedFileKeepsTheRowsItShowed) {
  for (const auto& screen : screens()) {
    SCOPED_TRACE(screen.name);
    ConsoleHarness run;
    open(run, screen);
    const auto before = rowObjects(run, screen);
    ASSERT_EQ(before.size(), 30u);
    ASSERT_EQ(run.script(screen.save + "frames 1\n"), 0) << run.err();
    const auto after = rowObjects(run, screen);
    ASSERT_EQ(after.size(), before.size() + 1);
    EXPECT_EQ(std::vector(after.begin() + 1, after.end()), before) << "the rows were built again";
  }
}

// The file of `n` entries with one entry's value changed.
std::string withValueAt(int n, const std::string& datahora, std::size_t index,
                        const std::string& medida) {
  auto doc = engine::Json::parse(documentOf(n, datahora, "61"));
  doc["data"][index]["medida"] = medida;
  return doc.dump();
}

TEST(DiarySave, ASaveOnAListThatNoLongerShowsTheFileShowsTheFileAsSaved) {
  const Screen diary = screens()[0];
  const Screen counter = screens()[4];
  const auto rewrite = [](const Screen& screen, std::string text) {
    return [&screen, text](ConsoleHarness& run) {
      writeFile(run.dataDir() / screen.file, text);
      ASSERT_EQ(run.script(screen.save), 0) << run.err();
    };
  };
  const auto script = [](const Screen& screen, std::string lines) {
    return [&screen, lines](ConsoleHarness& run) {
      ASSERT_EQ(run.script(lines + screen.save), 0) << run.err();
    };
  };
  struct Case {
    const char* name;
    const Screen& screen;
    std::function<void(ConsoleHarness&)> act;
  };
  const std::vector<Case> cases = {
      {"file rewritten with other entries", diary,
       rewrite(diary, documentOf(29, "01/01/2026 08:00", "99"))},
      {"one entry changed in the file", diary,
       rewrite(diary, withValueAt(30, "04/03/2026 09:30", 10, "88"))},
      {"file rewritten with more entries", diary,
       rewrite(diary, documentOf(31, "04/03/2026 09:30", "61"))},
      {"today's entry made under the counter", counter,
       rewrite(counter, documentOf(1, "05/03/2026", "4"))},
      {"list erased a frame before", diary, script(diary, "press apagarXml\n")},
      {"the panel saved first", diary,
       script(diary,
              "press btParametros\nframes 1\nslide Canvas/painelParametros/slider 66\n"
              "press ManagerParans.btGravar()\n")},
      {"list erased in the same frame", diary,
       [](ConsoleHarness& run) {
         auto* tela = run.engine().find("Canvas")->getComponent<GerenciadorMedidas>();
         tela->Slider_changed(72);
         tela->apagarXml();
         tela->btGravar();
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ConsoleHarness run;
    open(run, c.screen);
    c.act(run);
    ASSERT_EQ(run.script("frames 1\n"), 0) << run.err();
    EXPECT_EQ(shownList(run, c.screen.list), freshList(run, c.screen));
  }
}

TEST(DiarySave, ASaveLogsTheListAsAFillFromTheFileWould) {
  ConsoleHarness run;
  open(run, screens()[0]);
  const auto logged = run.logLines().size();
  ASSERT_EQ(run.script("slide _slider 72\npress GerenciadorMedidas.btGravar()\n"), 0) << run.err();
  const std::vector<std::string> lines(run.logLines().begin() + logged, run.logLines().end());
  const std::vector<std::string> fill = {"E 31", "W 72"};
  ASSERT_GE(lines.size(), fill.size());
  EXPECT_EQ(std::vector(lines.end() - static_cast<long>(fill.size()), lines.end()), fill);
}

// A long diary costs the log a few lines per action, not one per entry.
TEST(DiarySave, OpeningSavingAndExportingALongDiaryLogEachActionOnce) {
  for (const auto& screen : screens()) {
    SCOPED_TRACE(screen.name);
    ConsoleHarness run;
    writeFile(run.dataDir() / screen.file, documentOf(5000, "04/03/2026 09:30", "61"));
    const auto linesOf = [&run](const std::string& lines) {
      const auto before = run.logLines().size();
      EXPECT_EQ(run.script(lines), 0) << run.err();
      return run.logLines().size() - before;
    };
    EXPECT_LE(linesOf(screen.open), 10u);
    EXPECT_LE(linesOf(screen.save + "frames 1\n"), 10u);
    if (run.object("Canvas/Exportacao/btExportar").is_object()) {
      EXPECT_LE(linesOf("press btExportar\n"), 10u);
    }
  }
}

// A save that fails leaves the file as it was: the screen says the measurement was not recorded
// and shows what the file holds, and the next save that works clears the message.
TEST(DiarySave, AFailedSaveSaysSoAndShowsWhatTheFileHolds) {
  for (const auto& screen : screens()) {
    SCOPED_TRACE(screen.name);
    ConsoleHarness run;
    open(run, screen);
    const auto count = text(run, "Canvas/tx_valor");
    {
      health_fixtures::FileSizeLimit full(16);
      ASSERT_EQ(run.script(screen.save + "frames 1\n"), 0) << run.err();
    }
    EXPECT_EQ(readFile(run.dataDir() / screen.file), screen.before);
    EXPECT_EQ(text(run, screen.message), kNotRecorded);
    EXPECT_EQ(shownList(run, screen.list), freshList(run, screen));
    if (screen.file == std::string("dataagua.json")) {
      EXPECT_EQ(text(run, "Canvas/tx_valor"), count);
    }
    ASSERT_EQ(run.script(screen.save + "frames 1\n"), 0) << run.err();
    EXPECT_NE(readFile(run.dataDir() / screen.file), screen.before);
    EXPECT_EQ(text(run, screen.message), "");
  }
}

// The diary and the panel never write over a file they cannot read: that save fails as well.
TEST(DiarySave, ASaveAbandonedOnAnUnreadableFileSaysSo) {
  for (const auto& screen : screens()) {
    if (screen.file == std::string("dataagua.json")) continue;  // the counter keeps it aside
    SCOPED_TRACE(screen.name);
    ConsoleHarness run;
    const std::string unreadable = "{\"data\":[{\"id\":0";
    writeFile(run.dataDir() / screen.file, unreadable);
    ASSERT_EQ(run.script(screen.open + "frames 1\n" + screen.save), 0) << run.err();
    EXPECT_EQ(readFile(run.dataDir() / screen.file), unreadable);
    EXPECT_EQ(text(run, screen.message), kNotRecorded);
  }
}

// The data folder's place is taken by a file: nothing can be saved, not even the first entry.
TEST(DiarySave, ASaveWithoutADataFolderSaysSoAndShowsAnEmptyList) {
  for (const auto& screen : screens()) {
    SCOPED_TRACE(screen.name);
    const TempFolder folder("saude-no-data-");
    writeFile(folder / "dados", "a file where the data folder should be");
    AppOptions options = ConsoleHarness::defaults();
    options.dataDir = folder / "dados";
    ConsoleHarness run(options);
    ASSERT_EQ(run.script(screen.open + screen.save + "frames 1\n"), 0) << run.err();
    EXPECT_EQ(text(run, screen.message), kNotRecorded);
    EXPECT_TRUE(health_fixtures::rows(run, screen.list).empty());
    if (screen.file == std::string("dataagua.json")) {
      EXPECT_EQ(text(run, "Canvas/tx_valor"), "0");
    }
  }
}

}  // namespace
