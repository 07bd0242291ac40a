#include <gtest/gtest.h>

#include "online/FirebaseNotificationController.h"
#include "online/SceneController.h"
#include "platform/engine/Engine.h"
#include "tests/online/OnlineTestKit.h"

namespace {

TEST(SceneController, FollowsWellFormedLinksThatNeitherRunCodeNorHideTheirSite) {
  struct Case {
    std::string link;
    bool opens;
  };
  const std::vector<Case> cases = {
      {"", false},
      {"example.org", false},
      {"https://example.org/a b", false},
      {"https://", false},
      {"https://example.org/noticia?id=3#topo", true},
      {"HTTP://example.org/", true},
      {"mailto:contato@example.org?subject=Consulta", true},
      {"tel:+55-11-5555-0100", true},
      {"market://details?id=org.example.teleconsulta", true},
      {"exemplo-app://consulta/42", true},
      {"javascript:alert(1)", false},
      {"JavaScript:alert(1)", false},
      {"vbscript:msgbox(1)", false},
      {"file:///etc/passwd", false},
      {"data:text/html;base64,PHNjcmlwdD4=", false},
      {"content://contacts/people/1", false},
      {"intent://scan/#Intent;scheme=zxing;end", false},
      {"blob:https://example.org/1", false},
      {"about:blank", false},
      {"https://user:pass@example.org/", false},
      {"https://example.org@127.0.0.1/", false},
      {"ftp://anonymous@example.org/", false},
  };
  for (const auto& c : cases) {
    ConsoleHarness run;
    ASSERT_EQ(run.script("resume link=" + c.link + "\n"), 0) << c.link << run.err();
    EXPECT_TRUE(run.logged("I Application Resumed")) << c.link;
    std::vector<std::string> expected = {"leave-full-screen"};
    if (c.opens) expected.insert(expected.end(), {"open-url " + c.link, "quit"});
    EXPECT_EQ(run.events(), expected) << c.link;
    EXPECT_EQ(run.console().finished(), c.opens) << c.link;
  }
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

TEST(FirebaseNotificationController, LogsTheRelaysAnswer) {
  struct Case {
    int status;
    std::string body;
    std::string line;
  };
  const std::vector<Case> cases = {
      {200, "", "I Successfully Sent Message With Delay!\\nFrom web server: "},
      {200, "agendada", "I Successfully Sent Message With Delay!\\nFrom web server: agendada"},
      {500, "falhou",
       "E Error: Failed to Send Message.\\nFrom web server: 500 Internal Server Error"},
      {404, "", "E Error: Failed to Send Message.\\nFrom web server: 404 Not Found"},
  };
  for (const auto& c : cases) {
    TestServer relay([&](const httplib::Request&, httplib::Response& res) {
      res.status = c.status;
      res.set_content(c.body, "text/plain");
    });
    ConsoleHarness run(optionsFor(relay.base()));
    auto& objeto = run.engine().createObject("Notificacao");
    auto& controle = objeto.addComponent<FirebaseNotificationController>(
        run.engine().settings().get("notificationRelayUrl"));
    controle.OnButtonSendDelayedMessage();
    controle.OnButtonSendDelayedMessage();
    ASSERT_EQ(run.script("settle\n"), 0);
    EXPECT_TRUE(run.logged("I Sending Message"));
    int count = 0;
    for (const auto& line : run.logLines())
      count += line == c.line;
    EXPECT_EQ(count, 2) << c.line;
    ASSERT_EQ(relay.targets().size(), 2u);
    EXPECT_EQ(relay.targets()[0], "/PushNotificationsTutorial/SendNotificationWithDelay.php");
    EXPECT_EQ(relay.bodies()[0], "recipient=%2Ftopics%2Fall");
  }
}

TEST(FirebaseNotificationController, AConnectionFailureIsLoggedAsAnError) {
  std::string gone;
  {
    RawServer closed("x");
    gone = closed.base();
  }
  ConsoleHarness run(optionsFor(gone));
  auto& controle =
      run.engine().createObject("Notificacao").addComponent<FirebaseNotificationController>(gone);
  controle.OnButtonSendDelayedMessage();
  ASSERT_EQ(run.script("settle\n"), 0);
  bool failed = false;
  for (const auto& line : run.logLines())
    failed |= line.rfind("E Error: Failed to Send Message.\\nFrom web server: ", 0) == 0 &&
              line.size() > 52;
  EXPECT_TRUE(failed);
}

}  // namespace
