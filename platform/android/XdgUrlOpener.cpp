// The URL opener on Linux: xdg-open through posix_spawn.
#include <spawn.h>
#include <sys/wait.h>

#include <array>
#include <cstdlib>
#include <vector>

#include "platform/android/UrlOpener.h"

namespace android {

namespace {

// What a URL opener needs to find the desktop, the user's browser and the language: nothing
// else of the app's environment (keys, tokens) reaches the child.
constexpr std::array kPassedOn = {"PATH",
                                  "HOME",
                                  "USER",
                                  "LANG",
                                  "LC_ALL",
                                  "DISPLAY",
                                  "XAUTHORITY",
                                  "WAYLAND_DISPLAY",
                                  "XDG_RUNTIME_DIR",
                                  "XDG_CURRENT_DESKTOP",
                                  "XDG_SESSION_TYPE",
                                  "XDG_DATA_DIRS",
                                  "XDG_CONFIG_DIRS",
                                  "XDG_DATA_HOME",
                                  "XDG_CONFIG_HOME",
                                  "DESKTOP_SESSION",
                                  "DBUS_SESSION_BUS_ADDRESS",
                                  "BROWSER"};

std::vector<std::string> openerEnvironment() {
  std::vector<std::string> passed;
  for (const char* name : kPassedOn) {
    if (const char* value = std::getenv(name)) passed.push_back(std::string(name) + "=" + value);
  }
  return passed;
}

}  // namespace

std::optional<pid_t> startUrlOpener(const std::string& url) {
  std::string target(url);
  char program[] = "xdg-open";
  char* argv[] = {program, target.data(), nullptr};
  auto environment = openerEnvironment();
  std::vector<char*> envp;
  for (auto& entry : environment)
    envp.push_back(entry.data());
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The opener keeps the standard three and nothing else of the app's files: not the writable
  // log, the script, nor a transfer's socket.
  const bool closing = posix_spawn_file_actions_addclosefrom_np(&actions, 3) == 0;
  pid_t pid = 0;
  // An argument vector, never a shell, so the URL cannot become a command.
  const bool started =
      closing && posix_spawnp(&pid, "xdg-open", &actions, nullptr, argv, envp.data()) == 0;
  posix_spawn_file_actions_destroy(&actions);
  if (!started) return std::nullopt;
  return pid;
}

bool urlOpenerEnded(pid_t child) {
  int status = 0;
  return waitpid(child, &status, WNOHANG) != 0;
}

}  // namespace android
