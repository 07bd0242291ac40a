#include <gtest/gtest.h>
#include <httplib.h>
#include <signal.h>

#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "AppServer.h"
#include "ContentIdentity.h"
#include "tests/support/TempFolder.h"

// The start scripts' shared functions, run by bash as the scripts run them, against the real
// server program and a foreign server that holds the first port.
namespace {

namespace fs = std::filesystem;

struct Outcome {
  int status;
  std::string out;
};

Outcome bash(const std::string& commands) {
  const std::string line = "bash -c '" + commands + "' 2>/dev/null";
  FILE* pipe = ::popen(line.c_str(), "r");
  std::string out;
  char block[256];
  while (std::fgets(block, sizeof block, pipe))
    out += block;
  return {::pclose(pipe), out};
}

std::string readFile(const fs::path& file) {
  std::ifstream in(file);
  std::string text;
  std::getline(in, text);
  return text;
}

class StartScript : public ::testing::Test {
 protected:
  StartScript() {
    fs::create_directories(foreignContent / "topics");
    // A copy of the bundled content of its own: the identity covers the folder's path, so no
    // other test's server of the bundled content, on a port next to the foreign one, passes
    // for this checkout's.
    fs::copy(SAUDE_APP_SERVER_CONTENT_DIR, ownContent, fs::copy_options::recursive);
    identity = contentIdentity(ownContent);
  }
  ~StartScript() override {
    const std::string pid = readFile(build / "app-server.pid");
    if (!pid.empty()) ::kill(std::stoi(pid), SIGTERM);
  }
  // The script's start of a server of this checkout, beginning at port first. On port lost the
  // launched program stops at once, as one does whose port another program took meanwhile.
  Outcome start(int first, int lost = 0) {
    return bash("source " SAUDE_SCRIPTS_DIR "/local-server.sh; launch() { if [ \"$1\" = " +
                std::to_string(lost) + " ]; then (exit 1) & return; fi; nohup " +
                std::string(SAUDE_APP_SERVER_PROGRAM) + " --content " + ownContent.string() +
                " --port \"$1\" >>" + build.string() +
                "/app-server.log 2>&1 </dev/null & }; start_local_server app-server " +
                build.string() + " " + std::to_string(first) + " " + identity + " launch");
  }

  TempFolder folder_{"start-script-test-"};
  const fs::path build = folder_.path();
  const fs::path foreignContent = build / "foreign";
  const fs::path ownContent = build / "content";
  std::string identity;
};

TEST_F(StartScript, StartsItsOwnServerBesideAForeignOneAndReusesItsOwn) {
  // Another checkout's server (other content, so another identity) holds the settings' port.
  AppServer foreign(foreignContent);
  ASSERT_TRUE(foreign.listen("127.0.0.1", 0));
  const int taken = foreign.boundPort();

  Outcome first = start(taken);
  ASSERT_EQ(first.status, 0);
  const int port = std::stoi(first.out);
  EXPECT_GT(port, taken);
  const std::string pid = readFile(build / "app-server.pid");
  ASSERT_FALSE(pid.empty());
  httplib::Client client("127.0.0.1", port);
  auto health = client.Get("/health");
  ASSERT_TRUE(health);
  EXPECT_EQ(nlohmann::json::parse(health->body)["content"], identity);

  // Started again, it finds its own server and starts no second one.
  Outcome again = start(taken);
  ASSERT_EQ(again.status, 0);
  EXPECT_EQ(std::stoi(again.out), port);
  EXPECT_EQ(readFile(build / "app-server.pid"), pid);
}

TEST_F(StartScript, ALaunchThatStopsAtOnceLeavesTheRunningServersProcessRecorded) {
  AppServer foreign(foreignContent);
  ASSERT_TRUE(foreign.listen("127.0.0.1", 0));
  const int taken = foreign.boundPort();

  Outcome first = start(taken, taken + 1);
  ASSERT_EQ(first.status, 0);
  const int port = std::stoi(first.out);
  EXPECT_GT(port, taken + 1);
  const std::string pid = readFile(build / "app-server.pid");
  ASSERT_FALSE(pid.empty());

  Outcome again = start(taken, taken + 1);
  ASSERT_EQ(again.status, 0);
  EXPECT_EQ(std::stoi(again.out), port);
  EXPECT_EQ(readFile(build / "app-server.pid"), pid);
}

}  // namespace
