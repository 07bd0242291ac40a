#include "platform/android/DesktopAndroid.h"

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <cstdlib>

#include "platform/engine/Engine.h"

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

// A Java object of the stand-in: what it is, and for intents the package they launch.
class DesktopObject : public JavaObject, public std::enable_shared_from_this<DesktopObject> {
 public:
  enum class Kind { PlayerClass, Activity, PackageManager, Intent };

  DesktopObject(DesktopAndroid& system, Kind kind, std::string package = {})
      : system_(system), kind_(kind), package_(std::move(package)) {
    system_.handleCreated();
  }

  engine::Result<JavaHandle> getStatic(std::string_view field) override {
    if (kind_ == Kind::PlayerClass && field == "currentActivity") return make(Kind::Activity);
    return engine::Error{"no static field " + std::string(field)};
  }

  engine::Result<JavaHandle> call(std::string_view method,
                                  const std::vector<JavaArgument>& arguments) override {
    std::string name(method);
    if (system_.callFails(name)) return engine::Error{"java.lang.RuntimeException in " + name};
    if (kind_ == Kind::Activity && name == "getPackageManager" && arguments.empty()) {
      return make(Kind::PackageManager);
    }
    if (kind_ == Kind::PackageManager && name == "getLaunchIntentForPackage" &&
        arguments.size() == 1 && std::holds_alternative<std::string>(arguments[0])) {
      const auto& package = std::get<std::string>(arguments[0]);
      if (!system_.installed(package)) return JavaHandle{};
      return make(Kind::Intent, package);
    }
    if (kind_ == Kind::Activity && name == "startActivity" && arguments.size() == 1) {
      return startActivity(arguments[0]);
    }
    return engine::Error{"java.lang.NoSuchMethodError: " + name};
  }

  void dispose() override {
    if (disposed_) return;
    disposed_ = true;
    system_.handleDisposed();
  }

  const std::string& package() const { return package_; }
  Kind kind() const { return kind_; }

 private:
  JavaHandle make(Kind kind, std::string package = {}) {
    return std::make_shared<DesktopObject>(system_, kind, std::move(package));
  }

  engine::Result<JavaHandle> startActivity(const JavaArgument& argument) {
    auto* handle = std::get_if<JavaHandle>(&argument);
    auto intent = handle ? std::dynamic_pointer_cast<DesktopObject>(*handle) : nullptr;
    if (!intent || intent->kind() != Kind::Intent) {
      return engine::Error{"java.lang.NullPointerException in startActivity"};
    }
    system_.report("start-activity " + intent->package());
    return JavaHandle{};
  }

  DesktopAndroid& system_;
  Kind kind_;
  std::string package_;
  bool disposed_ = false;
};

}  // namespace

DesktopAndroid::DesktopAndroid(engine::Engine& engine, EventSink sink)
    : engine_(engine), sink_(std::move(sink)) {
  reaper_ = engine_.addFramePoller([this] { reapChildren(); });
}

JavaHandle DesktopAndroid::playerClass() {
  return std::make_shared<DesktopObject>(*this, DesktopObject::Kind::PlayerClass);
}

void DesktopAndroid::openUrl(std::string_view url) {
  report("open-url " + std::string(url));
  if (!openUrls_) return;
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
  if (!started) {
    engine_.log().warning("xdg-open could not be started for " + target);
    return;
  }
  // Reaped by the frame once it has ended: the opener may take seconds, the frame may not.
  children_.push_back(pid);
}

void DesktopAndroid::reapChildren() {
  std::erase_if(children_, [](pid_t pid) {
    int status = 0;
    return waitpid(pid, &status, WNOHANG) != 0;
  });
}

void DesktopAndroid::leaveFullScreen() {
  report("leave-full-screen");
}

void DesktopAndroid::quit() {
  report("quit");
  engine_.requestQuit();
}

void DesktopAndroid::setIntentExtra(const std::string& key, std::optional<std::string> value) {
  if (value) {
    extras_[key] = *value;
  } else {
    extras_.erase(key);
  }
}

std::optional<std::string> DesktopAndroid::intentStringExtra(std::string_view key) const {
  auto it = extras_.find(key);
  if (it == extras_.end()) return std::nullopt;
  return it->second;
}

void DesktopAndroid::report(const std::string& event) {
  if (sink_) sink_(event);
}

}  // namespace android
