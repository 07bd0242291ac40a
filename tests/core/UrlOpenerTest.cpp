#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/android/DesktopAndroid.h"
#include "tests/support/ConsoleHarness.h"

namespace {

// A folder put first on PATH while the object lives.
class FirstOnPath {
 public:
  explicit FirstOnPath(const std::filesystem::path& folder) {
    std::filesystem::create_directories(folder);
    const char* path = std::getenv("PATH");
    oldPath_ = path ? path : "";
    setenv("PATH", (folder.string() + ":" + oldPath_).c_str(), 1);
  }
  ~FirstOnPath() { setenv("PATH", oldPath_.c_str(), 1); }
  FirstOnPath(const FirstOnPath&) = delete;
  FirstOnPath& operator=(const FirstOnPath&) = delete;

 private:
  std::string oldPath_;
};

// An xdg-open of our own first on PATH: it writes the environment it was given, takes a second,
// then leaves a mark.
class FakeOpener {
 public:
  explicit FakeOpener(const std::filesystem::path& folder) : folder_(folder), onPath_(folder) {
    auto script = folder_ / "xdg-open";
    std::ofstream(script) << "#!/bin/sh\nenv > '" << (folder_ / "env.txt").string()
                          << "'\nsleep 1\ntouch '" << (folder_ / "done").string() << "'\n";
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
  }

  bool done() const { return std::filesystem::exists(folder_ / "done"); }
  std::string environment() const {
    std::ifstream in(folder_ / "env.txt");
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }

 private:
  std::filesystem::path folder_;
  FirstOnPath onPath_;
};

// Runs frames until every opener started has been reaped, for at most 20 s of real time.
bool reaped(ConsoleHarness& run, const android::DesktopAndroid& android) {
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (android.runningChildren() > 0 && std::chrono::steady_clock::now() < until) {
    run.engine().frame(1.0 / 60);
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return android.runningChildren() == 0;
}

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
  EXPECT_TRUE(reaped(run, android));
  EXPECT_TRUE(opener.done());
  const std::string environment = opener.environment();
  EXPECT_NE(environment.find("PATH="), std::string::npos) << environment;
  EXPECT_EQ(environment.find("SAUDE_"), std::string::npos) << environment;
  EXPECT_EQ(environment.find("chave-secreta"), std::string::npos) << environment;
}

// Descriptors the app holds without close-on-exec, as a log opened by a stream or a socket of a
// library may be: the opener must get none of them, only the standard three.
TEST(UrlOpener, InheritsOnlyTheStandardDescriptors) {
  ConsoleHarness run;
  const auto bin = run.dataDir() / "bin";
  FirstOnPath onPath(bin);
  std::filesystem::create_symlink(SAUDE_LIST_OPEN_FILES, bin / "xdg-open");
  const auto logFile = run.dataDir() / "saude.log";
  std::ofstream(logFile) << "I x\n";
  const int file = open(logFile.c_str(), O_WRONLY | O_APPEND);
  const int sock = socket(AF_INET, SOCK_STREAM, 0);
  ASSERT_GE(file, 0);
  ASSERT_GE(sock, 0);
  // Above the standard three even when one of them is closed.
  const int leakedFile = fcntl(file, F_DUPFD, 10);
  const int leakedSocket = fcntl(sock, F_DUPFD, 10);
  ASSERT_GE(leakedFile, 10);
  ASSERT_GE(leakedSocket, 10);
  std::vector<std::string> standard;
  for (int fd = 0; fd < 3; ++fd)
    if (fcntl(fd, F_GETFD) != -1) standard.push_back(std::to_string(fd));

  auto& android = run.backend<android::DesktopAndroid>();
  android.setOpenUrls(true);
  const auto listing = run.dataDir() / "open-files.txt";
  android.openUrl(listing.string());
  EXPECT_TRUE(reaped(run, android));
  for (int fd : {file, sock, leakedFile, leakedSocket})
    close(fd);

  std::ifstream in(listing);
  ASSERT_TRUE(in) << listing;
  std::vector<std::string> inherited;
  for (std::string line; std::getline(in, line);)
    inherited.push_back(line);
  std::sort(inherited.begin(), inherited.end());
  EXPECT_EQ(inherited, standard);
}

}  // namespace
