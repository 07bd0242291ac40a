/*
 * Checks the data behind the charts, not their pixels: values, labels, ticks and the visible
 * window as the dumped Chart component reports them. Histories are written as JSON files into the
 * data folder before a script opens the screen that loads them. The first tests cover the diary's
 * line charts, with their paging, regional dates and empty state. The last two cover the daily
 * counter, whose bars follow calendar days instead of entries.
 */
#include <gtest/gtest.h>

#include <string>

#include "tests/health/HealthFixtures.h"

namespace {

using health_fixtures::readFile;
using health_fixtures::writeFile;
using Json = nlohmann::ordered_json;

std::filesystem::path fixture(const std::string& name) {
  return std::filesystem::path(SAUDE_SOURCE_DIR) / "tests/health/fixtures" / name;
}

// Returns a copy of the dumped state, so it has to be called again after a script to see the
// change.
Json chart(ConsoleHarness& run) {
  return run.object("Canvas/Grafico/grafico")["components"]["Chart"];
}

TEST(Chart, TheDiaryDrawsTheKindsWholeHistoryOldestFirstWithRegionalLabels) {
  ConsoleHarness run;
  writeFile(run.dataDir() / "datapeso.json", readFile(fixture("datapeso.json")));
  ASSERT_EQ(run.script("press ManagerLinks.btBatimentos(3)\nframes 2\n"), 0) << run.err();
  Json g = chart(run);
  EXPECT_EQ(g["kind"], "line");
  ASSERT_EQ(g["series"].size(), 1u);
  // A reference into g, which therefore stays a named local for as long as values is used.
  const auto& values = g["series"][0]["values"];
  ASSERT_EQ(values.size(), 40u) << "every entry, the older ones reached by scrolling";
  EXPECT_FLOAT_EQ(values[0].get<float>(), 80.4f);
  EXPECT_FLOAT_EQ(values[1].get<float>(), 79.8f);
  EXPECT_EQ(g["pointLabels"][0], "01/01");
  EXPECT_EQ(g["pointLabels"][39], "12/02");
  EXPECT_EQ(g["empty"], false);
  // Round ticks around 74..80.4, with the decimal comma of pt-BR where they have decimals.
  EXPECT_LE(g["yMin"].get<float>(), 74.2f);
  EXPECT_GE(g["yMax"].get<float>(), 80.4f);
  EXPECT_GE(g["yTicks"].size(), 3u);
  EXPECT_LE(g["yTicks"].size(), 8u);
}

TEST(Chart, ShowsTheLastThirtyEntriesAndPagesToTheOlderOnes) {
  ConsoleHarness run;
  writeFile(run.dataDir() / "datapeso.json", readFile(fixture("datapeso.json")));
  ASSERT_EQ(run.script("press ManagerLinks.btBatimentos(3)\nframes 2\n"), 0) << run.err();
  EXPECT_EQ(chart(run)["visiblePoints"], 30);
  // The window opens on the newest entries: 40 - 30 = 10 is the first one visible.
  EXPECT_EQ(chart(run)["firstVisible"], 10);
  ASSERT_EQ(run.script("press btAnteriores\n"), 0) << run.err();
  // A full page back from 10 would start at -20, so the window stops at 0.
  EXPECT_EQ(chart(run)["firstVisible"], 0);
  // One press more than needed at each end: the window stays at 0 going back, reaches 10 going
  // forward and stays there.
  ASSERT_EQ(run.script("press btAnteriores\npress btRecentes\npress btRecentes\n"), 0) << run.err();
  EXPECT_EQ(chart(run)["firstVisible"], 10);
}

TEST(Chart, BloodPressureHasTwoLinesAndSkipsAnEntryWithoutItsSystolicValue) {
  ConsoleHarness run;
  writeFile(run.dataDir() / "datapressao.json", readFile(fixture("datapressao.json")));
  ASSERT_EQ(run.script("press ManagerLinks.btBatimentos(0)\nframes 2\n"), 0) << run.err();
  Json g = chart(run);
  ASSERT_EQ(g["series"].size(), 2u);
  EXPECT_EQ(g["series"][0]["name"], "Sistólica");
  EXPECT_EQ(g["series"][1]["name"], "Diastólica");
  // An entry without its systolic value is dropped from both lines, so the two keep the same
  // length and share one set of labels.
  EXPECT_EQ(g["series"][0]["values"].size(), 11u);
  EXPECT_EQ(g["series"][1]["values"].size(), 11u);
  EXPECT_EQ(g["series"][0]["values"][5], 131);
  EXPECT_EQ(g["pointLabels"][5], "07/02");
}

TEST(Chart, LabelsFollowTheRegionalFormat) {
  AppOptions options;
  options.locale = "en-US";
  ConsoleHarness run(options);
  writeFile(run.dataDir() / "datapeso.json", readFile(fixture("datapeso.json")));
  ASSERT_EQ(run.script("press ManagerLinks.btBatimentos(3)\nframes 2\n"), 0) << run.err();
  EXPECT_EQ(chart(run)["pointLabels"][39], "02/12");
}

TEST(Chart, AnEmptyHistorySaysSoAndASaveOrAnEraseRedrawsIt) {
  ConsoleHarness run;
  ASSERT_EQ(run.script("press ManagerLinks.btBatimentos(1)\nframes 1\n"), 0) << run.err();
  EXPECT_EQ(chart(run)["empty"], true);
  EXPECT_EQ(chart(run)["emptyText"], "Nenhuma medida registrada ainda.");
  ASSERT_EQ(run.script("slide _slider 72\npress btGravar\nframes 1\n"), 0) << run.err();
  // The saved measure appears as the number 72, with no need to reopen the screen.
  EXPECT_EQ(chart(run)["series"][0]["values"], Json::array({72}));
  ASSERT_EQ(run.script("press apagarXml\nframes 2\n"), 0) << run.err();
  EXPECT_EQ(chart(run)["empty"], true);
}

TEST(Chart, TheCounterShowsTheLastFourteenDaysAsBarsWithGapsForDaysWithoutRecord) {
  ConsoleHarness run;
  // The window ends on 05/03/2026 and covers 14 days: nine from 20 to 28 February and five in
  // March. The record of 10/02 falls outside it, 20/02 is the first bar and 04/03 is the one at
  // index 12.
  writeFile(run.dataDir() / "dataagua.json",
            R"({"data":[{"id":0,"datahora":"10/02/2026","medida":"9"},)"
            R"({"id":1,"datahora":"20/02/2026","medida":"5"},)"
            R"({"id":2,"datahora":"04/03/2026","medida":"7"}],"status":200})");
  ASSERT_EQ(run.script("press ManagerLinks.btAguaCafe(0)\nframes 1\npress btMais\nframes 1\n"), 0)
      << run.err();
  Json g = chart(run);
  EXPECT_EQ(g["kind"], "bars");
  const auto& values = g["series"][0]["values"];
  ASSERT_EQ(values.size(), 14u);
  EXPECT_EQ(g["pointLabels"][0], "20/02");
  EXPECT_EQ(g["pointLabels"][13], "05/03");
  EXPECT_EQ(values[0], 5);
  // A day without a record is null, not 0, so the chart can leave a gap there.
  EXPECT_TRUE(values[1].is_null());
  EXPECT_EQ(values[12], 7);
  EXPECT_EQ(values[13], 1) << "today's press is in the chart at once";
  EXPECT_EQ(g["yMin"], 0);
}

TEST(Chart, TheCountersAxisCountsWholeGlassesAndCups) {
  struct Case {
    int counter;
    const char* today;
    std::vector<std::string> ticks;
  };
  // Small counts get a tick for each whole unit, so a count of 1 gives 0 and 1 with no fractions
  // between. At 12 the step grows to 5 and the axis ends at 15, the first multiple above the
  // value.
  const Case cases[] = {
      {0, "1", {"0", "1"}},
      {0, "2", {"0", "1", "2"}},
      {1, "3", {"0", "1", "2", "3"}},
      {1, "12", {"0", "5", "10", "15"}},
  };
  for (const Case& c : cases) {
    ConsoleHarness run;
    // Counter 0 reads the water file and counter 1 the coffee file, so the file has to match the
    // screen that is opened below. The single record is dated 05/03/2026, the last day of the
    // window.
    writeFile(run.dataDir() / (c.counter == 0 ? "dataagua.json" : "datacafe.json"),
              std::string(R"({"data":[{"id":0,"datahora":"05/03/2026","medida":")") + c.today +
                  R"("}],"status":200})");
    ASSERT_EQ(
        run.script("press ManagerLinks.btAguaCafe(" + std::to_string(c.counter) + ")\nframes 1\n"),
        0)
        << run.err();
    EXPECT_EQ(chart(run)["yTicks"].get<std::vector<std::string>>(), c.ticks) << c.today;
  }
}

}  // namespace
