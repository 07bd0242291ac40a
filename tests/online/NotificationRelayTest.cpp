#include <gtest/gtest.h>

#include "online/FirebaseNotificationController.h"
#include "tests/online/OnlineTestKit.h"

namespace {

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
