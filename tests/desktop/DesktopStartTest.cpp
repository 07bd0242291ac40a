#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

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

}  // namespace
