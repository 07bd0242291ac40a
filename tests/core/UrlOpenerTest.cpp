#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "platform/android/DesktopAndroid.h"
#include "tests/support/ConsoleHarness.h"

namespace {

// An xdg-open of our own first on PATH: it writes the environment it was given, takes a second,
// then leaves a mark.
class FakeOpener {
 public:
  explicit FakeOpener(const std::filesystem::path& folder) : folder_(folder) {
    std::filesystem::create_directories(folder_);
    auto script = folder_ / "xdg-open";
    std::ofstream(script) << "#!/bin/sh\nenv > '" << (folder_ / "env.txt").string()
                          << "'\nsleep 1\ntouch '" << (folder_ / "done").string() << "'\n";
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    const char* path = std::getenv("PATH");
    oldPath_ = path ? path : "";
    setenv("PATH", (folder_.string() + ":" + oldPath_).c_str(), 1);
  }
  ~FakeOpener() { setenv("PATH", oldPath_.c_str(), 1); }

  bool done() const { return std::filesystem::exists(folder_ / "done"); }
  std::string environment() const {
    std::ifstream in(folder_ / "env.txt");
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }

 private:
  std::filesystem::path folder_;
  std::string oldPath_;
};

TEST(UrlOpener, GetsAMinimalEnvironmentAndIsReapedWithoutHoldingTheFrame) {
  ConsoleHarness run;
  FakeOpener opener(run.dataDir() / "bin");
  setenv("SAUDE_SPEECH_APIKEY", "chave-secreta", 1);
  setenv("SAUDE_OTHER_SETTING", "x", 1);
  auto& android = run.backend<android::DesktopAndroid>();
  android.setOpenUrls(true);
  android.openUrl("https://example.org/guia");
  unsetenv("SAUDE_SPEECH_APIKEY");
  unsetenv("SAUDE_OTHER_SETTING");
  // The call came back while the opener still runs.
  EXPECT_FALSE(opener.done());
  EXPECT_EQ(android.runningChildren(), 1u);
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (android.runningChildren() > 0 && std::chrono::steady_clock::now() < until) {
    run.engine().frame(1.0 / 60);
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_EQ(android.runningChildren(), 0u);
  EXPECT_TRUE(opener.done());
  const std::string environment = opener.environment();
  EXPECT_NE(environment.find("PATH="), std::string::npos) << environment;
  EXPECT_EQ(environment.find("SAUDE_"), std::string::npos) << environment;
  EXPECT_EQ(environment.find("chave-secreta"), std::string::npos) << environment;
}

}  // namespace
