#include "platform/android/DesktopAndroid.h"

#include <algorithm>

#include "platform/android/UrlOpener.h"
#include "platform/engine/Engine.h"

namespace android {

namespace {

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
  auto child = startUrlOpener(std::string(url));
  if (!child) {
    engine_.log().warning("xdg-open could not be started for " + std::string(url));
    return;
  }
  // Reaped by the frame once it has ended: the opener may take seconds, the frame may not.
  children_.push_back(*child);
}

void DesktopAndroid::reapChildren() {
  std::erase_if(children_, urlOpenerEnded);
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
