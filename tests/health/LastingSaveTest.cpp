/*
 * Checks what the screens show between a save and the moment the data folder confirms that it will
 * last. HeldFlush takes the place of the engine's flush service and keeps its callbacks, so a test
 * decides when the answer comes and whether it is a success or an error. The order is: provide the
 * flush, run the script, check that one callback waits, answer it, then look at the list, the
 * message or the log. The two save tests run on the diary and on the counter through the kScreens
 * table.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "health/GerenciadorMedidas.h"
#include "platform/engine/DataFolderFlush.h"
#include "tests/health/HealthFixtures.h"

namespace {

using health_fixtures::rows;
using health_fixtures::text;

const std::string kNotRecorded(GerenciadorMedidas::kNaoRegistrada);
constexpr const char* kList = "Canvas/Historico/contentH";

// A data folder whose flushes answer when the test says, as the browser's answers between
// frames.
class HeldFlush : public engine::DataFolderFlush {
 public:
  // Returns without calling done, which leaves the save pending until answer() is called.
  void flush(Done done) override { held_.push_back(std::move(done)); }
  std::size_t waiting() const { return held_.size(); }
  // Answers the oldest waiting flush. At least one must be waiting, as front() on an empty vector
  // is undefined; the tests assert waiting() first.
  void answer(engine::Result<void> lasting) {
    // The callback leaves the vector before it runs, so one that asks for another flush can append
    // to held_ without disturbing the callback being run.
    Done done = std::move(held_.front());
    held_.erase(held_.begin());
    done(std::move(lasting));
  }

 private:
  std::vector<Done> held_;
};

// A screen with a history list and one save on it.
struct Screen {
  const char* name;
  std::string open;
  std::string save;
  std::string row;
};

// The diary row also covers rounding and the decimal comma: 72.46 is listed as 72,5 kg. On the
// counter a single press of btMais is already a save, of 1.
const std::vector<Screen> kScreens = {
    {"diary", "press ManagerLinks.btBatimentos(3)\nframes 1\n",
     "slide _slider 72.46\npress btGravar\n", "72,5 kg"},
    {"counter", "press ManagerLinks.btAguaCafe(0)\nframes 1\n", "press btMais\n", "1 Copos"},
};

TEST(LastingSave, TheListShowsASaveOnlyOnceItLasts) {
  for (const Screen& screen : kScreens) {
    // Declared before run and so destroyed after it: the engine must not outlive the flush it was
    // given.
    HeldFlush flush;
    ConsoleHarness run;
    run.engine().provide<engine::DataFolderFlush>(flush);
    // Three frames go by without an answer, which shows that time alone does not bring the row
    // into the list.
    ASSERT_EQ(run.script(screen.open + screen.save + "frames 3\n"), 0) << run.err();
    ASSERT_EQ(flush.waiting(), 1u) << screen.name;
    EXPECT_TRUE(rows(run, kList).empty()) << screen.name;
    flush.answer({});
    ASSERT_EQ(run.script("frames 1\n"), 0) << run.err();
    auto list = rows(run, kList);
    ASSERT_EQ(list.size(), 1u) << screen.name;
    EXPECT_EQ(list[0].value, screen.row) << screen.name;
    EXPECT_EQ(text(run, "Canvas/msgGravacao"), "") << screen.name;
  }
}

// A refused flush must leave three traces: the message on screen, a log line with the store's
// reason, and no row in the list. A row there would tell the user that a lost value was kept.
TEST(LastingSave, ASaveThatDoesNotLastIsNotRecorded) {
  for (const Screen& screen : kScreens) {
    HeldFlush flush;
    ConsoleHarness run;
    run.engine().provide<engine::DataFolderFlush>(flush);
    ASSERT_EQ(run.script(screen.open + screen.save), 0) << run.err();
    ASSERT_EQ(flush.waiting(), 1u) << screen.name;
    flush.answer(engine::Error{"the store refused it"});
    ASSERT_EQ(run.script("frames 1\n"), 0) << run.err();
    EXPECT_EQ(text(run, "Canvas/msgGravacao"), kNotRecorded) << screen.name;
    EXPECT_TRUE(rows(run, kList).empty()) << screen.name;
    EXPECT_TRUE(std::any_of(run.logLines().begin(), run.logLines().end(), [](const auto& line) {
      return line.find("save did not last: the store refused it") != std::string::npos;
    })) << screen.name;
  }
}

// Leaving the screen does not cancel the flush, so its callback still runs when the answer comes.
// By then the screen it would report to is closed, and it must neither log the failure nor disturb
// the scene now open.
TEST(LastingSave, AnAnswerAfterTheScreenClosedShowsNowhere) {
  HeldFlush flush;
  ConsoleHarness run;
  run.engine().provide<engine::DataFolderFlush>(flush);
  ASSERT_EQ(run.script(kScreens[0].open + kScreens[0].save + "press btVoltar\nframes 1\n"), 0)
      << run.err();
  ASSERT_EQ(flush.waiting(), 1u);
  flush.answer(engine::Error{"the store refused it"});
  ASSERT_EQ(run.script("frames 2\n"), 0) << run.err();
  EXPECT_EQ(run.engine().activeSceneName(), "principal");
  for (const auto& line : run.logLines())
    EXPECT_EQ(line.find("did not last"), std::string::npos);
}

// Two paths erase data: the diary's own, for its kind, and the settings screen's, which asks for
// confirmation. Both ask for one flush. The file is gone before the answer comes, so a refusal can
// only be logged.
TEST(LastingSave, EveryEraseIsFlushed) {
  for (const std::string& erase :
       {std::string(
            "press ManagerLinks.btBatimentos(3)\nframes 1\npress GerenciadorMedidas.apagarXml()\n"),
        std::string("press ManagerLinks.btConfig()\nframes 1\npress btApagaDadosApp\npress "
                    "btConfirma\n")}) {
    HeldFlush flush;
    ConsoleHarness run;
    health_fixtures::writeFile(run.dataDir() / "datapeso.json",
                               health_fixtures::documentOf(1, "04/03/2026 09:30", "70,5"));
    run.engine().provide<engine::DataFolderFlush>(flush);
    ASSERT_EQ(run.script(erase), 0) << run.err();
    EXPECT_FALSE(std::filesystem::exists(run.dataDir() / "datapeso.json")) << erase;
    ASSERT_EQ(flush.waiting(), 1u) << erase;
    flush.answer(engine::Error{"the store refused it"});
    // No frame runs between the answer and this check, so the line has to be logged by the
    // callback itself.
    EXPECT_TRUE(std::any_of(run.logLines().begin(), run.logLines().end(), [](const auto& line) {
      return line.find("did not last: the store refused it") != std::string::npos;
    })) << erase;
  }
}

}  // namespace
