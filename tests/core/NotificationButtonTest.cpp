/*
 * Presses the reminder panel's notification button through ConsoleHarness while a real HTTP server
 * on the loopback address plays the relay, then checks the request, the log and the message on the
 * panel. The server answers on a thread of its own, and the harness is started only once it is
 * running. The relay's address reaches the app through a copy of the packaged settings with
 * notificationRelayUrl replaced, so the port has to be known before that file is written. The
 * server is stopped and its thread joined after the harness has gone.
 */
#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <thread>

#include "online/FirebaseNotificationController.h"
#include "platform/engine/Label.h"
#include "tests/support/ConsoleHarness.h"
#include "tests/support/TempFolder.h"

namespace {

// The reminder panel's button asks the relay configured in the settings for a notification.
TEST(ReminderPanel, TheNotificationButtonPostsToTheConfiguredRelay) {
  httplib::Server relay;
  // The handler writes this on the serving thread; the test reads it only after the join, so it
  // needs no lock.
  std::string recipient;
  relay.Post("/PushNotificationsTutorial/SendNotificationWithDelay.php",
             [&](const httplib::Request& request, httplib::Response& response) {
               recipient = request.get_param_value("recipient");
               response.set_content("agendada", "text/plain");
             });
  int port = relay.bind_to_any_port("127.0.0.1");
  std::thread serving([&] { relay.listen_after_bind(); });
  // listen_after_bind blocks its own thread, so the test polls here before the app may send a
  // request.
  while (!relay.is_running())
    std::this_thread::sleep_for(std::chrono::milliseconds(5));

  auto options = ConsoleHarness::defaults();
  auto settings = engine::Json::parse(std::ifstream(options.assets / "settings.json"));
  settings["notificationRelayUrl"] = "http://127.0.0.1:" + std::to_string(port);
  const TempFolder folder("saude-relay-");
  options.settings = folder / "settings.json";
  // The temporary stream is closed at the end of this statement, so the file is complete before
  // the harness is built.
  std::ofstream(options.settings) << settings.dump();
  {
    ConsoleHarness run(options);
    ASSERT_EQ(run.script("press btLembrete\npress btNotificacao\nsettle\n"), 0) << run.err();
    EXPECT_TRUE(run.logged("I Sending Message"));
    // The logged text is matched with a backslash and an n where the message has its line break.
    EXPECT_TRUE(run.logged("I Successfully Sent Message With Delay!\\nFrom web server: agendada"));
  }
  relay.stop();
  serving.join();
  EXPECT_EQ(recipient, "/topics/all");
}

// A relay that cannot be reached, or that refuses, is said on the panel; a later success
// empties the message.
TEST(ReminderPanel, AFailedRequestIsSaidOnThePanel) {
  httplib::Server relay;
  // Atomic because the test changes it while the serving thread may read it.
  std::atomic<int> status = 500;
  relay.Post("/PushNotificationsTutorial/SendNotificationWithDelay.php",
             [&status](const httplib::Request&, httplib::Response& response) {
               response.status = status.load();
               response.set_content("ok", "text/plain");
             });
  const int port = relay.bind_to_any_port("127.0.0.1");
  std::thread serving([&] { relay.listen_after_bind(); });
  while (!relay.is_running())
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  // A port that nothing listens on any more.
  int closed = 0;
  {
    // The system hands out a free port, and stopping this server frees it again, so the number is
    // valid but a connection to it finds no listener.
    httplib::Server gone;
    closed = gone.bind_to_any_port("127.0.0.1");
    std::thread listening([&] { gone.listen_after_bind(); });
    while (!gone.is_running())
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    gone.stop();
    listening.join();
  }

  const TempFolder folder("saude-relay-");
  // The port is part of the file name, so the two runs below keep separate settings in the one
  // folder.
  auto opened = [&folder](int relayPort) {
    auto options = ConsoleHarness::defaults();
    auto settings = engine::Json::parse(std::ifstream(options.assets / "settings.json"));
    settings["notificationRelayUrl"] = "http://127.0.0.1:" + std::to_string(relayPort);
    options.settings = folder / ("settings-" + std::to_string(relayPort) + ".json");
    std::ofstream(options.settings) << settings.dump();
    return options;
  };
  auto message = [](ConsoleHarness& run) {
    return run.engine().find("avisoNotificacao")->getComponent<engine::Label>()->text();
  };
  {
    ConsoleHarness run(opened(closed));
    ASSERT_EQ(run.script("press btLembrete\npress btNotificacao\nsettle\n"), 0) << run.err();
    EXPECT_EQ(message(run), FirebaseNotificationController::kFalha);
  }
  {
    ConsoleHarness run(opened(port));
    ASSERT_EQ(run.script("press btLembrete\npress btNotificacao\nsettle\n"), 0) << run.err();
    EXPECT_EQ(message(run), FirebaseNotificationController::kFalha);
    EXPECT_TRUE(run.logged(
        "E Error: Failed to Send Message.\\nFrom web server: 500 Internal Server Error"));
    // The same run goes on, so the message that must vanish is the one the 500 answer left.
    status = 200;
    ASSERT_EQ(run.script("press btNotificacao\nsettle\n"), 0) << run.err();
    EXPECT_EQ(message(run), "");
  }
  relay.stop();
  serving.join();
}

}  // namespace
