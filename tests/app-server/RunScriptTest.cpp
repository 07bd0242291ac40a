#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/support/TempFolder.h"

// ./run in a copy of the checkout whose setup, build, servers and app are stand-ins that write
// the environment they were started with: the speech key reaches the speech server's start and
// the app, never the app server.
namespace {

namespace fs = std::filesystem;

void writeScript(const fs::path& file, const std::string& body) {
  fs::create_directories(file.parent_path());
  std::ofstream(file) << "#!/bin/sh\n" << body;
  fs::permissions(file, fs::perms::owner_all);
}

std::string readAll(const fs::path& file) {
  std::ifstream in(file);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

class RunScript : public ::testing::Test {
 protected:
  RunScript() {
    fs::copy_file(SAUDE_RUN_SCRIPT, root / "run");
    fs::create_directories(root / "assets");
    fs::copy_file(SAUDE_SETTINGS_FILE, root / "assets" / "settings.json");
    writeScript(root / "scripts" / "setup", "exit 0\n");
    writeScript(
        root / "scripts" / "start-app-server",
        "env > \"" + (root / "app-server.env").string() + "\"\necho http://127.0.0.1:8099\n");
    writeScript(root / "scripts" / "start-speech-server",
                "env > \"" + (root / "speech-server.env").string() +
                    "\"\necho http://127.0.0.1:8097/fala\n");
    writeScript(root / "scripts" / "start-notification-relay",
                "env > \"" + (root / "notification-relay.env").string() +
                    "\"\necho http://127.0.0.1:8098\n");
    // The app writes its arguments too, so that a test sees the settings it was given.
    writeScript(root / "build-run" / "saude", "env > \"" + (root / "app.env").string() +
                                                  "\"\necho \"$@\" > \"" +
                                                  (root / "app.args").string() + "\"\n");
    writeScript(root / "bin" / "cmake", "exit 0\n");
  }

  // ./run --console, with the key in its environment when one is given.
  int run(const std::string& key) {
    std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY -u SAUDE_SPEECH_APIKEY PATH=\"" +
                          (root / "bin").string() + ":$PATH\" ";
    if (!key.empty()) command += "SAUDE_SPEECH_APIKEY=" + key + " ";
    command += "\"" + (root / "run").string() + "\" --console </dev/null >/dev/null 2>&1";
    return std::system(command.c_str());
  }
  std::string environment(const char* program) const {
    return readAll(root / (std::string(program) + ".env"));
  }

  TempFolder folder_{"run-script-test-"};
  const fs::path root = folder_.path();
};

TEST_F(RunScript, HandsTheSpeechKeyToTheSpeechServerAndTheAppOnly) {
  struct Case {
    std::string key;
    std::string passed;
  };
  for (const Case& c :
       {Case{"chave-da-implantacao", "chave-da-implantacao"}, Case{"", "console-stand-in"}}) {
    SCOPED_TRACE(c.passed);
    ASSERT_EQ(run(c.key), 0);
    const std::string line = "SAUDE_SPEECH_APIKEY=" + c.passed + "\n";
    EXPECT_NE(environment("speech-server").find(line), std::string::npos);
    EXPECT_NE(environment("app").find(line), std::string::npos);
    const std::string appServer = environment("app-server");
    ASSERT_FALSE(appServer.empty());
    EXPECT_EQ(appServer.find("SAUDE_SPEECH_APIKEY"), std::string::npos) << appServer;
    EXPECT_EQ(appServer.find(c.passed), std::string::npos) << appServer;
  }
}

// The reminder's relay starts with the other servers, without the speech key; when it had to
// take another port, the app is pointed at that one.
TEST_F(RunScript, StartsTheNotificationRelayAndPointsTheAppAtIt) {
  ASSERT_EQ(run("chave-da-implantacao"), 0);
  const std::string relay = environment("notification-relay");
  ASSERT_FALSE(relay.empty());
  EXPECT_EQ(relay.find("chave-da-implantacao"), std::string::npos) << relay;
  EXPECT_NE(readAll(root / "app.args").find("--settings assets/settings.json"), std::string::npos)
      << readAll(root / "app.args");

  writeScript(root / "scripts" / "start-notification-relay", "echo http://127.0.0.1:8105\n");
  ASSERT_EQ(run(""), 0);
  const fs::path moved = root / "build-run" / "settings.json";
  EXPECT_NE(readAll(root / "app.args").find("--settings build-run/settings.json"),
            std::string::npos)
      << readAll(root / "app.args");
  EXPECT_NE(readAll(moved).find("\"notificationRelayUrl\": \"http://127.0.0.1:8105\""),
            std::string::npos)
      << readAll(moved);
}

}  // namespace
