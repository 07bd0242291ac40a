#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "tests/support/ConsoleHarness.h"
#include "tests/support/TempFolder.h"

namespace {

// The reminder panel's button asks the relay configured in the settings for a notification.
TEST(ReminderPanel, TheNotificationButtonPostsToTheConfiguredRelay) {
  httplib::Server relay;
  std::string recipient;
  relay.Post("/PushNotificationsTutorial/SendNotificationWithDelay.php",
             [&](const httplib::Request& request, httplib::Response& response) {
               recipient = request.get_param_value("recipient");
               response.set_content("agendada", "text/plain");
             });
  int port = relay.bind_to_any_port("127.0.0.1");
  std::thread serving([&] { relay.listen_after_bind(); });
  while (!relay.is_running())
    std::this_thread::sleep_for(std::chrono::milliseconds(5));

  auto options = ConsoleHarness::defaults();
  auto settings = engine::Json::parse(std::ifstream(options.assets / "settings.json"));
  settings["notificationRelayUrl"] = "http://127.0.0.1:" + std::to_string(port);
  const TempFolder folder("saude-relay-");
  options.settings = folder / "settings.json";
  std::ofstream(options.settings) << settings.dump();
  {
    ConsoleHarness run(options);
    ASSERT_EQ(run.script("press btLembrete\npress btNotificacao\nsettle\n"), 0) << run.err();
    EXPECT_TRUE(run.logged("I Sending Message"));
    EXPECT_TRUE(run.logged("I Successfully Sent Message With Delay!\\nFrom web server: agendada"));
  }
  relay.stop();
  serving.join();
  EXPECT_EQ(recipient, "/topics/all");
}

}  // namespace
