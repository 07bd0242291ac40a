#include <gtest/gtest.h>
#include <signal.h>
#include <stdio.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "tests/support/TempFolder.h"

// The window program started as ./run starts it, when what it needs is not there: one line
// says why, and the status tells ./run whether the console can still start.
namespace {

namespace fs = std::filesystem;

class DesktopStart : public testing::Test {
 protected:
  // Runs the program with the environment prefix and options; its exit status.
  int run(const std::string& environment, const std::string& options) {
    const std::string line = environment + " " + SAUDE_DESKTOP_PROGRAM + " --data-dir " +
                             (dir / "data").string() + " " + options + " >" +
                             (dir / "out").string() + " 2>" + (dir / "err").string();
    const int status = std::system(line.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  std::vector<std::string> errLines() {
    std::ifstream in(dir / "err");
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
      lines.push_back(line);
    return lines;
  }

  TempFolder folder{"saude-desktop-start-"};
  const fs::path& dir = folder.path();
};

TEST_F(DesktopStart, AMissingFontStopsTheStartWithOneLine) {
  // The packaged resources but the fonts.
  const fs::path assets = dir / "assets";
  fs::create_directories(assets);
  for (const auto& entry : fs::directory_iterator(SAUDE_SOURCE_DIR "/assets")) {
    if (entry.path().filename() != "fonts")
      fs::create_symlink(entry.path(), assets / entry.path().filename());
  }
  EXPECT_EQ(run("SDL_AUDIODRIVER=dummy", "--assets " + assets.string()), 2);
  const auto lines = errLines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], "saude-desktop: font missing or unreadable: " + assets.string() +
                          "/fonts/NotoSans-Regular.ttf");
}

TEST_F(DesktopStart, ATruncatedFontStopsTheStartWithOneLine) {
  // The packaged resources with a copy of the fonts whose regular face is cut short.
  const fs::path assets = dir / "assets";
  fs::create_directories(assets / "fonts");
  for (const auto& entry : fs::directory_iterator(SAUDE_SOURCE_DIR "/assets")) {
    if (entry.path().filename() != "fonts")
      fs::create_symlink(entry.path(), assets / entry.path().filename());
  }
  for (const auto& entry : fs::directory_iterator(SAUDE_SOURCE_DIR "/assets/fonts"))
    fs::copy_file(entry.path(), assets / "fonts" / entry.path().filename());
  const fs::path font = assets / "fonts/NotoSans-Regular.ttf";
  fs::resize_file(font, fs::file_size(font) / 2);
  // Bounded: a start that misses the damage opens the window and runs until it is closed.
  EXPECT_EQ(run("SDL_AUDIODRIVER=dummy timeout 60", "--assets " + assets.string()), 2);
  const auto lines = errLines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], "saude-desktop: font broken or truncated: " + font.string());
}

TEST_F(DesktopStart, NoDisplaySaysSoInOneLineAndLetsTheConsoleStart) {
  EXPECT_EQ(run("env -u DISPLAY -u WAYLAND_DISPLAY SDL_AUDIODRIVER=dummy",
                "--assets " SAUDE_SOURCE_DIR "/assets"),
            3);
  const auto lines = errLines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].rfind("saude-desktop: ", 0), 0u) << lines[0];
}

TEST_F(DesktopStart, AnUnknownChoiceStopsTheStartNamingTheOptionAndItsValues) {
  EXPECT_EQ(run("SDL_AUDIODRIVER=dummy", "--speech servce"), 2);
  const auto lines = errLines();
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0], "--speech: servce not in {scripted,service}");
}

TEST_F(DesktopStart, TheLogGoesToTheDataFolderAndTheTerminalSaysWhere) {
  // A blood-pressure diary with one reading: its screen, opened on that kind, logs the count at
  // error level and the reading at warning level.
  fs::create_directories(dir / "data");
  std::ofstream(dir / "data/datapressao.json")
      << R"({"data":[{"id":0,"datahora":"05/03/2026 14:07","medida":"130/80"}],"status":200})";
  // The shell's number is the program's once it has exec'd: the test can stop it.
  const std::string line =
      "echo $$; SDL_AUDIODRIVER=dummy exec " SAUDE_DESKTOP_PROGRAM " --assets " SAUDE_SOURCE_DIR
      "/assets --data-dir " +
      (dir / "data").string() +
      " --scene Batimentos --audio silent --microphone scripted --speech scripted 2>" +
      (dir / "err").string();
  FILE* out = popen(line.c_str(), "r");
  ASSERT_NE(out, nullptr);
  char text[4096];
  ASSERT_NE(fgets(text, sizeof text, out), nullptr);
  const pid_t program = std::stoi(text);
  // Written once the app has started, after the system events of its first scene.
  std::string said;
  while (said.rfind("Log lines go to ", 0) != 0 && fgets(text, sizeof text, out))
    said = text;
  const fs::path log = dir / "data/saude.log";
  // The screen's ordinary events reach the file.
  auto screenLogged = [&log] {
    std::ifstream in(log);
    std::vector<std::string> lines;
    for (std::string written; std::getline(in, written);)
      lines.push_back(written);
    return lines == std::vector<std::string>{"E 1", "W 130/80"};
  };
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!screenLogged() && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  kill(program, SIGTERM);
  const int status = pclose(out);
  EXPECT_EQ(said, "Log lines go to " + log.string() + " (--log - shows them here).\n");
  EXPECT_TRUE(screenLogged());
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  // ...and none reaches the terminal.
  for (const auto& errLine : errLines()) {
    EXPECT_NE(errLine.rfind("E ", 0), 0u) << errLine;
    EXPECT_NE(errLine.rfind("W ", 0), 0u) << errLine;
  }
  EXPECT_EQ(fs::status(log).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);
}

}  // namespace
