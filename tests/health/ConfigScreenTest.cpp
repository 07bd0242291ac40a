#include <gtest/gtest.h>

#include <algorithm>

#include "tests/health/HealthFixtures.h"

namespace {

using health_fixtures::readFile;
using health_fixtures::writeFile;

constexpr const char* kOpen = "press ManagerLinks.btConfig()\nframes 1\n";
const std::vector<std::string> kSix = {"databatimentos.json", "dataclicose.json", "datapeso.json",
                                       "datapressao.json",    "dataagua.json",    "datacafe.json"};
const std::vector<std::string> kOthers = {"notas.txt", "dataagua.json.unreadable",
                                          "preferencias.json"};

bool shown(ConsoleHarness& run, const std::string& path) {
  return run.object(path)["shown"] == true;
}

TEST(ConfigScreen, ConfirmingErasesTheSixFilesAndNothingElse) {
  ConsoleHarness run;
  for (const auto& name : kSix)
    writeFile(run.dataDir() / name, "{}");
  for (const auto& name : kOthers)
    writeFile(run.dataDir() / name, "keep " + name);
  ASSERT_EQ(run.script(std::string(kOpen) + "press btApagaDadosApp\n"), 0) << run.err();
  EXPECT_TRUE(shown(run, "Canvas/popupconfirma"));
  ASSERT_EQ(run.script("press btConfirma\n"), 0) << run.err();
  EXPECT_FALSE(shown(run, "Canvas/popupconfirma"));
  EXPECT_TRUE(shown(run, "Canvas/popupmsg"));
  for (const auto& name : kSix)
    EXPECT_FALSE(std::filesystem::exists(run.dataDir() / name)) << name;
  for (const auto& name : kOthers)
    EXPECT_EQ(readFile(run.dataDir() / name), "keep " + name);
  ASSERT_EQ(run.script("press btOk\n"), 0) << run.err();
  EXPECT_FALSE(shown(run, "Canvas/popupmsg"));
}

TEST(ConfigScreen, ConfirmingWithNoFilesOrWithoutAskingStillReportsTheErase) {
  ConsoleHarness run;
  writeFile(run.dataDir() / "datacafe.json", "{}");
  ASSERT_EQ(run.script(kOpen), 0) << run.err();
  ASSERT_EQ(run.script("press btApagaDadosApp\npress btConfirma\n"
                       "press btApagaDadosApp\npress btConfirma\n"),
            0)
      << run.err();
  EXPECT_TRUE(shown(run, "Canvas/popupmsg"));
  EXPECT_FALSE(std::filesystem::exists(run.dataDir() / "datacafe.json"));
}

TEST(ConfigScreen, CancellingClosesBothPopupsAndTouchesNoFile) {
  ConsoleHarness run;
  for (const auto& name : kSix)
    writeFile(run.dataDir() / name, "{}");
  ASSERT_EQ(run.script(std::string(kOpen) + "press btApagaDadosApp\npress btCancelarConfirmacao\n"),
            0)
      << run.err();
  EXPECT_FALSE(shown(run, "Canvas/popupconfirma"));
  EXPECT_FALSE(shown(run, "Canvas/popupmsg"));
  for (const auto& name : kSix)
    EXPECT_TRUE(std::filesystem::exists(run.dataDir() / name)) << name;
}

TEST(ConfigScreen, OpensTheDevelopersSiteAndTheTermsFromTheSettings) {
  ConsoleHarness run;
  ASSERT_EQ(run.script(std::string(kOpen) + "press btQuendal\npress btTermos\n"), 0) << run.err();
  const auto& settings = run.engine().settings();
  EXPECT_EQ(run.events(), (std::vector<std::string>{"open-url " + settings.get("linkDesenvolvedor"),
                                                    "open-url " + settings.get("linkTermos")}));
}

TEST(ConfigScreen, BackButtonAndBackKeyLeadToPrincipal) {
  for (const char* leave : {"press btVoltar\n", "back\n"}) {
    ConsoleHarness run;
    ASSERT_EQ(run.script(std::string(kOpen) + leave), 0) << run.err();
    EXPECT_EQ(run.dump()["scene"], "principal") << leave;
  }
}

}  // namespace
