/*
 * Starts the built console program through the shell and checks where its log lines end up: in the
 * data folder, on standard error or in a named file. Input and both output streams pass through
 * files in a temporary folder, which are read once the program has ended. The last test checks
 * that a wrong option value stops the program before it runs a command.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/support/ConsoleHarness.h"
#include "tests/support/TempFolder.h"

// The console program itself, as a person starts it: log lines stay off the screen.
namespace {

namespace fs = std::filesystem;

// A file that does not exist reads as empty text.
std::string read(const fs::path& file) {
  std::ifstream in(file);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

class Program : public ::testing::Test {
 protected:
  // Runs saude with the given input and options; stdout and stderr go to files.
  int run(const std::string& input, const std::string& options) {
    // The temporary stream is closed at the end of this statement, so the input is completely
    // written before the shell opens it.
    std::ofstream(dir / "in") << input;
    const std::string line =
        std::string(SAUDE_PROGRAM) + " --assets " + ConsoleHarness::assets().string() +
        " --data-dir " + (dir / "data").string() + " --now \"2026-03-05 14:07\" " + options + " <" +
        (dir / "in").string() + " >" + (dir / "out").string() + " 2>" + (dir / "err").string();
    // This is a wait status, not an exit code. Zero means a normal exit with 0; any other value
    // must be unpacked with WIFEXITED and WEXITSTATUS.
    return std::system(line.c_str());
  }
  std::string out() { return read(dir / "out"); }
  std::string err() { return read(dir / "err"); }

  TempFolder folder{"saude-interactive-"};
  // Refers into folder, so it must be declared after it.
  const fs::path& dir = folder.path();
};

TEST_F(Program, InteractiveLogLinesGoToAFileInTheDataFolderSaidAtStart) {
  ASSERT_EQ(run("pause\nresume\nquit\n", ""), 0) << err();
  const auto file = dir / "data" / "saude.log";
  // The notice stands on a line of its own directly before the first scene heading, so it is read
  // before anything else happens.
  EXPECT_NE(out().find("\nLog lines go to " + file.string() + " (--log - shows them here).\n== "),
            std::string::npos)
      << out();
  EXPECT_EQ(err(), "");
  // Searched as one text: the two lines must be neighbours and in this order.
  EXPECT_NE(read(file).find("I Application Paused\nI Application Resumed\n"), std::string::npos);
  EXPECT_EQ(out().find("Application"), std::string::npos) << out();
}

// The log holds measurements: only its owner may read it, whatever the umask.
TEST_F(Program, TheLogInTheDataFolderIsForItsOwnerAlone) {
  // New files readable by everybody, as under most users' umask, until the test ends.
  struct OpenUmask {
    // The program inherits this mask. The destructor puts the old one back even when an ASSERT
    // leaves the test early.
    mode_t old = ::umask(022);
    ~OpenUmask() { ::umask(old); }
  } openUmask;
  ASSERT_EQ(run("quit\n", ""), 0) << err();
  const auto file = dir / "data" / "saude.log";
  EXPECT_EQ(fs::status(file).permissions(), fs::perms::owner_read | fs::perms::owner_write);
  // Opens the existing file to everybody, so the second run must tighten a log it finds and not
  // just create new ones privately.
  fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                            fs::perms::others_read);
  ASSERT_EQ(run("quit\n", ""), 0) << err();
  EXPECT_EQ(fs::status(file).permissions(), fs::perms::owner_read | fs::perms::owner_write);
}

TEST_F(Program, AskedForTheyGoToStandardErrorOrTheFileNamed) {
  ASSERT_EQ(run("pause\nresume\nquit\n", "--log -"), 0);
  EXPECT_EQ(out().find("Log lines go to"), std::string::npos);
  EXPECT_NE(err().find("I Application Resumed\n"), std::string::npos) << err();
  // Choosing another place for the log must leave no default file behind.
  EXPECT_FALSE(fs::exists(dir / "data" / "saude.log"));
  ASSERT_EQ(run("pause\nresume\nquit\n", "--log " + (dir / "meu.log").string()), 0);
  EXPECT_NE(read(dir / "meu.log").find("I Application Resumed\n"), std::string::npos);
  // Each run truncates the err file, so the lines of the first run are gone and this speaks for
  // the second alone.
  EXPECT_EQ(err(), "");
}

TEST_F(Program, AScriptKeepsItsLogOnStandardError) {
  // There is no quit here: a script ends with its input.
  ASSERT_EQ(run("pause\nresume\n", "--script -"), 0);
  EXPECT_NE(err().find("I Application Resumed\n"), std::string::npos) << err();
  EXPECT_FALSE(fs::exists(dir / "data" / "saude.log"));
}

TEST_F(Program, AnOptionOfFixedValuesRefusesAnyOtherBeforeTheAppStarts) {
  struct Case {
    const char* option;
    const char* line;  // the first line on standard error
  };
  // Each message names the option, the refused value and the accepted set. A near miss such as
  // servce is refused like any other word.
  for (const auto& c : {
           Case{"--speech servce", "--speech: servce not in {scripted,service}"},
           Case{"--audio loud", "--audio: loud not in {silent,device}"},
           Case{"--microphone sdl", "--microphone: sdl not in {scripted,device}"},
           Case{"--platform ios", "--platform: ios not in {android,desktop}"},
       }) {
    const int status = run("show\n", std::string("--script - ") + c.option);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2) << c.option << ": " << status;
    // Only the first line is fixed; more text may follow it.
    EXPECT_EQ(err().substr(0, err().find('\n')), c.line);
    // The script asks for show, so an empty standard output proves that the command was never
    // reached.
    EXPECT_EQ(out(), "") << "the app did not start: " << c.option;
  }
}

}  // namespace
