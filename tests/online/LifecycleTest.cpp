#include <gtest/gtest.h>

#include "online/SceneController.h"
#include "platform/engine/Engine.h"
#include "tests/online/OnlineRuns.h"

namespace {

// The notification link of a resume: whether it opened (and the app quit).
bool abre(const std::string& link, AppOptions options = ConsoleHarness::defaults()) {
  ConsoleHarness run(std::move(options));
  EXPECT_EQ(run.script("resume link=" + link + "\n"), 0) << link << run.err();
  EXPECT_TRUE(run.logged("I Application Resumed")) << link;
  std::vector<std::string> expected = {"leave-full-screen"};
  const bool opened = run.console().finished();
  if (opened) expected.insert(expected.end(), {"open-url " + link, "quit"});
  EXPECT_EQ(run.events(), expected) << link;
  return opened;
}

TEST(SceneController, OpensOnlyWhatANotificationMayOpen) {
  struct Case {
    std::string link;
    bool opens;
  };
  const std::vector<Case> cases = {
      {"https://example.org/noticia?id=3#topo", true},
      {"HTTPS://example.org/", true},
      {"http://example.org/", true},
      {"HTTP://Example.Org./x", true},
      {"http://93.184.216.34/", true},
      {"mailto:contato@example.org?subject=Consulta", true},
      {"tel:+55-11-5555-0100", true},
      {"market://details?id=org.example.teleconsulta", true},
      {"teleconsulta://consulta/42", true},
      {"TeleConsulta://consulta/42", true},
      // Not a well-formed absolute URI, or dressed up as another site.
      {"", false},
      {"example.org", false},
      {"https://example.org/a b", false},
      {"https://", false},
      {"http:///x", false},
      {"https://user:pass@example.org/", false},
      {"https://example.org@127.0.0.1/", false},
      {"mailto:", false},
      {"tel:", false},
      // Schemes that run code, reach local data or another protocol's servers.
      {"javascript:alert(1)", false},
      {"JavaScript:alert(1)", false},
      {"vbscript:msgbox(1)", false},
      {"file:///etc/passwd", false},
      {"data:text/html;base64,PHNjcmlwdD4=", false},
      {"content://contacts/people/1", false},
      {"intent://scan/#Intent;scheme=zxing;end", false},
      {"blob:https://example.org/1", false},
      {"about:blank", false},
      {"ssh://example.org", false},
      {"smb://evil.example/share", false},
      {"sftp://example.org/", false},
      {"ftp://example.org/", false},
      {"ftp://anonymous@example.org/", false},
      {"vnc://example.org", false},
      {"ms-msdt:/id", false},
      {"jar:file:///tmp/a.jar!/x", false},
      {"view-source:https://example.org/", false},
      {"filesystem:https://example.org/temporary/x", false},
      {"exemplo-app://consulta/42", false},
      // Plain http to this machine or a private network, in the forms a browser reads.
      {"http://127.0.0.1:8099/", false},
      {"http://127.1:8099/", false},
      {"http://2130706433/", false},
      {"http://0x7f.0.0.1/", false},
      {"http://0177.0.0.1/", false},
      {"http://127.0.0.1./", false},
      {"http://0.0.0.0/", false},
      {"http://localhost:8099/", false},
      {"http://LOCALHOST./", false},
      {"http://app.localhost/", false},
      {"http://[::1]:8099/", false},
      {"http://[::ffff:127.0.0.1]/", false},
      {"http://[::ffff:7f00:1]/", false},
      {"http://[fe80::1]/", false},
      {"http://[fd00::1]/", false},
      {"http://10.0.0.1/", false},
      {"http://172.16.0.1/", false},
      {"http://172.31.255.255/", false},
      {"http://192.168.0.1/", false},
      {"http://169.254.169.254/latest/meta-data/", false},
      {"http://100.64.0.1/", false},
      {"http://impressora.local/", false},
      {"http://intranet/", false},
      {"http://%31%32%37.0.0.1/", false},
      {"http://1.2.3.4.5/", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(abre(c.link), c.opens) << c.link;
}

// Every link the app's own screens open (the menu's pages, the store page, the settings
// screen's pages) also opens when a notification carries it.
TEST(SceneController, OpensEveryLinkTheAppsScreensOpen) {
  std::vector<std::string> links;
  {
    ConsoleHarness run;
    ASSERT_EQ(run.script("press btLeiaMais\npress btLoja\npress btCovid\n"
                         "press btPortalTeleconsulta\npress btTeleconsulta\npress btConfig\n"
                         "press btQuendal\npress btTermos\n"),
              0)
        << run.err();
    for (const auto& event : run.events())
      if (event.starts_with("open-url ")) links.push_back(event.substr(9));
  }
  ASSERT_EQ(links.size(), 7u);
  for (const auto& link : links)
    EXPECT_TRUE(abre(link)) << link;
}

// The app schemes are those the settings name, and no others.
TEST(SceneController, TheAppSchemesComeFromTheSettings) {
  const TempFolder folder("saude-esquemas-");
  std::ifstream in(ConsoleHarness::assets() / "settings.json");
  auto settings = nlohmann::ordered_json::parse(in);
  settings["storeScheme"] = "loja-exemplo";
  settings["teleconsultaScheme"] = "";
  std::ofstream(folder / "settings.json") << settings.dump();
  AppOptions options = ConsoleHarness::defaults();
  options.settings = folder / "settings.json";
  EXPECT_TRUE(abre("loja-exemplo://details?id=org.example.teleconsulta", options));
  EXPECT_FALSE(abre("market://details?id=org.example.teleconsulta", options));
  EXPECT_FALSE(abre("teleconsulta://consulta/42", options));
  EXPECT_TRUE(abre("https://example.org/", options));
}

TEST(SceneController, APlainResumeOpensNothing) {
  ConsoleHarness run;
  ASSERT_EQ(run.script("resume\n"), 0) << run.err();
  EXPECT_TRUE(run.logged("I Application Resumed"));
  EXPECT_EQ(run.events(), std::vector<std::string>{"leave-full-screen"});
  EXPECT_FALSE(run.console().finished());
}

TEST(SceneController, LogsPauseThenResumeAndReadsTheLinkEveryTime) {
  ConsoleHarness run;
  ASSERT_EQ(run.script("pause\nresume\npause\nresume link=https://example.org/x\n"), 0);
  std::vector<std::string> lines;
  for (const auto& line : run.logLines()) {
    if (line.find("Application") != std::string::npos) lines.push_back(line);
  }
  EXPECT_EQ(lines, (std::vector<std::string>{"I Application Paused", "I Application Resumed",
                                             "I Application Paused", "I Application Resumed"}));
  EXPECT_EQ(run.events(), (std::vector<std::string>{"leave-full-screen",
                                                    "open-url https://example.org/x", "quit"}));
}

TEST(SceneController, TheFirstCopyLivesThroughSceneLoads) {
  ConsoleHarness run;
  auto* primeiro = SceneController::instance;
  ASSERT_NE(primeiro, nullptr);
  EXPECT_TRUE(primeiro->isOnAndroid);
  // The app leaves full-screen mode once, when the live copy is accepted.
  EXPECT_EQ(run.events(), std::vector<std::string>{"leave-full-screen"});
  auto& copia = run.engine().createObject("OutroSceneController");
  auto& segundo = copia.addComponent<SceneController>();
  EXPECT_FALSE(segundo.isOnAndroid);
  ASSERT_EQ(run.script("press btIMC\nframes 1\n"), 0) << run.err();
  EXPECT_EQ(run.engine().find("OutroSceneController"), nullptr);
  EXPECT_EQ(SceneController::instance, primeiro);
  EXPECT_EQ(run.events(), std::vector<std::string>{"leave-full-screen"});
  EXPECT_NE(run.engine().find("SceneController"), nullptr);
  int vivos = 0;
  run.engine().forEachObject([&](engine::SceneObject& o) {
    if (o.getComponent<SceneController>()) ++vivos;
  });
  EXPECT_EQ(vivos, 1);
}

}  // namespace
