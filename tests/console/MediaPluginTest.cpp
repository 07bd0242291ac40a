// The console program maps the video input's libraries only once a video is played, and a
// plug-in that cannot be loaded is one error line and videos that do not prepare.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/engine/Resources.h"
#include "tests/support/ConsoleHarness.h"

// POSIX leaves this declaration to the program. It hands the test's own environment on to the
// console.
extern char** environ;

namespace {

namespace fs = std::filesystem;

// What the file holds so far; nothing when it does not exist yet.
std::string read(const fs::path& file) {
  auto text = engine::readWholeFile(file);
  return text ? *text : std::string();
}

// The search resumes one character after each match, so overlapping matches count too.
std::size_t count(const std::string& text, const std::string& part) {
  std::size_t n = 0;
  for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
    ++n;
  return n;
}

// The console, started interactively on the book scene, its commands written one by one.
class RunningConsole {
 public:
  // Connects the child's standard input to a pipe and its outputs to files. The files can be read
  // again and again while the child runs, without blocking the test.
  RunningConsole(const std::string& program, const fs::path& dir) : dir_(dir) {
    int fds[2];
    EXPECT_EQ(pipe(fds), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[0], STDIN_FILENO);
    // If the child kept its own copy of the write end, closing input_ here would never give it an
    // end of input.
    posix_spawn_file_actions_addclose(&actions, fds[1]);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, (dir / "out").c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, (dir / "err").c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const std::vector<std::string> args = {program,
                                           "--assets",
                                           ConsoleHarness::assets().string(),
                                           "--data-dir",
                                           (dir / "data").string(),
                                           "--scene",
                                           "livros",
                                           "--log",
                                           "-"};
    // These pointers lead into the strings of args, which must therefore stay unchanged until the
    // child is started. The list has to end with a null pointer.
    std::vector<char*> argv;
    for (const auto& arg : args)
      argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    EXPECT_EQ(posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    // The child has its own copy as standard input; the test only writes.
    close(fds[0]);
    input_ = fds[1];
  }
  // Input is closed first, so a console still waiting for a command sees the end and exits. In the
  // other order waitpid could block for good.
  ~RunningConsole() {
    if (input_ >= 0) close(input_);
    if (pid_ > 0) waitpid(pid_, nullptr, 0);
  }

  // Writes the command and waits (bounded) for the prompt that follows its answer.
  bool command(const std::string& line) {
    // One more prompt is due for each command. It is counted before writing, so the wait cannot be
    // satisfied by an earlier prompt.
    ++prompts_;
    const std::string text = line + "\n";
    if (write(input_, text.data(), text.size()) != ssize_t(text.size())) return false;
    return waitForPrompts();
  }
  bool waitForPrompts() {
    // Looks at the output file every 20 milliseconds for at most a minute. The steady clock keeps
    // the limit right when the system time changes.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (count(read(dir_ / "out"), "saude> ") < prompts_) {
      if (std::chrono::steady_clock::now() > end) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
  }
  // Linux lists the files mapped into a process here, so a library's name appears once it is
  // loaded.
  std::string maps() const { return read("/proc/" + std::to_string(pid_) + "/maps"); }
  int quit() {
    const std::string text = "quit\n";
    EXPECT_EQ(write(input_, text.data(), text.size()), ssize_t(text.size()));
    // The exchanged values tell the destructor that the pipe is already closed and the child
    // already waited for.
    close(std::exchange(input_, -1));
    int status = 0;
    waitpid(std::exchange(pid_, 0), &status, 0);
    // Gives -1 when the console ended by a signal, which no exit code can equal.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

 private:
  fs::path dir_;
  pid_t pid_ = 0;
  int input_ = -1;
  // Starts at one for the prompt shown before the first command.
  std::size_t prompts_ = 1;
};

class MediaPlugin : public ::testing::Test {
 protected:
  MediaPlugin() {
    // The random number keeps the folders of test runs going on at the same time apart.
    std::random_device rd;
    // Beside the console, so that a hard link to it can be made in the same file system.
    dir = fs::path(SAUDE_PROGRAM).parent_path() / ("media-plugin-test-" + std::to_string(rd()));
    fs::create_directories(dir);
  }
  // The console is a local of the test body, so its destructor has waited for the child before the
  // folder is removed.
  ~MediaPlugin() override { fs::remove_all(dir); }

  fs::path dir;
};

TEST_F(MediaPlugin, TheVideoLibrariesAreMappedOnlyOnceAVideoPlays) {
  RunningConsole console(SAUDE_PROGRAM, dir);
  ASSERT_TRUE(console.waitForPrompts()) << read(dir / "err");
  // Taken after the first prompt, when the scene is loaded, so these are all the libraries that
  // starting up needs.
  const std::string atStart = console.maps();
  EXPECT_NE(atStart.find("libopencv_core"), std::string::npos) << "the recogniser's libraries";
  EXPECT_EQ(atStart.find("libopencv_videoio"), std::string::npos);
  EXPECT_EQ(atStart.find("libopencv_imgcodecs"), std::string::npos);
  EXPECT_EQ(atStart.find("saude_media_plugin"), std::string::npos);

  ASSERT_TRUE(console.command("press btVideoTelaCheia")) << read(dir / "err");
  // Gives the player frames to run in before the mappings are read again.
  ASSERT_TRUE(console.command("frames 2")) << read(dir / "err");
  const std::string afterVideo = console.maps();
  EXPECT_NE(afterVideo.find("saude_media_plugin.so"), std::string::npos);
  EXPECT_NE(afterVideo.find("libopencv_videoio"), std::string::npos);
  // Quitting comes before the check of the error file, so lines written while closing are
  // included.
  EXPECT_EQ(console.quit(), 0);
  EXPECT_EQ(read(dir / "err").find("E "), std::string::npos) << read(dir / "err");
}

TEST_F(MediaPlugin, APlugInThatCannotBeLoadedIsOneLineAndTheVideoDoesNotPrepare) {
  // A console with a broken plug-in beside it takes that one, not the build's.
  const fs::path program = dir / "saude";
  fs::create_hard_link(SAUDE_PROGRAM, program);
  // Plain text under the library's name: the file is found, but the dynamic loader has to refuse
  // it.
  std::ofstream(dir / "saude_media_plugin.so") << "not a shared object";
  RunningConsole console(program.string(), dir);
  ASSERT_TRUE(console.waitForPrompts()) << read(dir / "err");
  // The video is opened, closed and opened again, so that a second attempt could produce a second
  // error line.
  for (const char* line : {"press btVideoTelaCheia", "frames 2", "press btFecharVideo",
                           "press btVideoTelaCheia", "frames 2"})
    ASSERT_TRUE(console.command(line)) << line << "\n" << read(dir / "err");
  ASSERT_TRUE(console.command("dump")) << read(dir / "err");
  EXPECT_EQ(console.maps().find("libopencv_videoio"), std::string::npos);
  EXPECT_EQ(console.quit(), 0);

  std::istringstream out(read(dir / "out"));
  std::string dump;
  // The prompt has no line break after it, so the dump starts on the prompt's line. The prefix is
  // cut off before parsing.
  for (std::string text; std::getline(out, text);)
    if (text.rfind("saude> {", 0) == 0) dump = text.substr(std::string("saude> ").size());
  ASSERT_FALSE(dump.empty()) << read(dir / "out");
  auto player = ConsoleHarness::objectIn(
      engine::Json::parse(dump),
      "Canvas/videoTelaCheia/painelVideoCamera/videoPlayer")["components"]["VideoPlayer"];
  // The console goes on answering; the failure shows in the player only as a video that is not
  // prepared.
  EXPECT_EQ(player["prepared"], false) << player;

  const std::string err = read(dir / "err");
  const std::string line =
      "E media plug-in: cannot load " + (dir / "saude_media_plugin.so").string() + ": ";
  // One line for two attempts to play.
  EXPECT_EQ(count(err, line), 1u) << err;
  // The wider search makes sure that no differently worded plug-in error stands beside it.
  EXPECT_EQ(count(err, "E media plug-in"), 1u) << err;
}

}  // namespace
