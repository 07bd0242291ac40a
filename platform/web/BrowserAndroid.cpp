#include "platform/web/BrowserAndroid.h"

#include <emscripten/emscripten.h>

#include "platform/engine/ApplicationPause.h"
#include "platform/engine/Engine.h"

extern "C" {
int saude_phone_in_page();
int saude_phone_on_android();
void saude_phone_open_tab(const char* url);
void saude_phone_go(const char* url);
void saude_phone_leave_full_screen();
int saude_phone_launch_link(char* buffer, int size);
void saude_phone_watch_visibility();
int saude_phone_next_visibility();
}

namespace android {

namespace {

std::optional<std::string> launchLink() {
  const int size = saude_phone_launch_link(nullptr, 0);
  if (size <= 0) return std::nullopt;
  std::string link(static_cast<std::size_t>(size) + 1, '\0');
  saude_phone_launch_link(link.data(), static_cast<int>(link.size()));
  link.resize(static_cast<std::size_t>(size));
  return link;
}

// A Java object as the page stands in for it: the activity's package manager finds an app only
// where the browser can start one.
class PageObject : public JavaObject {
 public:
  enum class Kind { PlayerClass, Activity, PackageManager, Intent };

  PageObject(BrowserAndroid& system, Kind kind, std::string package = {})
      : system_(system), kind_(kind), package_(std::move(package)) {}

  engine::Result<JavaHandle> getStatic(std::string_view field) override {
    if (kind_ == Kind::PlayerClass && field == "currentActivity") return make(Kind::Activity);
    return engine::Error{"no static field " + std::string(field)};
  }

  engine::Result<JavaHandle> call(std::string_view method,
                                  const std::vector<JavaArgument>& arguments) override {
    if (kind_ == Kind::Activity && method == "getPackageManager" && arguments.empty())
      return make(Kind::PackageManager);
    if (kind_ == Kind::PackageManager && method == "getLaunchIntentForPackage" &&
        arguments.size() == 1 && std::holds_alternative<std::string>(arguments[0])) {
      if (!system_.onAndroid()) return JavaHandle{};
      return make(Kind::Intent, std::get<std::string>(arguments[0]));
    }
    if (kind_ == Kind::Activity && method == "startActivity" && arguments.size() == 1)
      return startActivity(arguments[0]);
    return engine::Error{"java.lang.NoSuchMethodError: " + std::string(method)};
  }

  void dispose() override {}

 private:
  JavaHandle make(Kind kind, std::string package = {}) {
    return std::make_shared<PageObject>(system_, kind, std::move(package));
  }

  engine::Result<JavaHandle> startActivity(const JavaArgument& argument) {
    auto* handle = std::get_if<JavaHandle>(&argument);
    auto* intent = handle ? dynamic_cast<PageObject*>(handle->get()) : nullptr;
    if (!intent || intent->kind_ != Kind::Intent)
      return engine::Error{"java.lang.NullPointerException in startActivity"};
    system_.startApp(intent->package_);
    return JavaHandle{};
  }

  BrowserAndroid& system_;
  Kind kind_;
  std::string package_;
};

}  // namespace

bool BrowserAndroid::inPage() {
  return saude_phone_in_page() != 0;
}

BrowserAndroid::BrowserAndroid(engine::Engine& engine, IntentFor intentFor, EventSink sink)
    : engine_(engine),
      intentFor_(std::move(intentFor)),
      sink_(std::move(sink)),
      link_(launchLink()) {
  resumeAtStart_ = link_.has_value();
  saude_phone_watch_visibility();
  poller_ = engine_.addFramePoller([this] { poll(); });
}

JavaHandle BrowserAndroid::playerClass() {
  return std::make_shared<PageObject>(*this, PageObject::Kind::PlayerClass);
}

bool BrowserAndroid::onAndroid() const {
  return saude_phone_on_android() != 0;
}

void BrowserAndroid::startApp(const std::string& package) {
  report("start-activity " + package);
  openPending();
  saude_phone_go(intentFor_(package).c_str());
}

void BrowserAndroid::openUrl(std::string_view url) {
  report("open-url " + std::string(url));
  pending_.emplace_back(url);
}

void BrowserAndroid::leaveFullScreen() {
  report("leave-full-screen");
  saude_phone_leave_full_screen();
}

void BrowserAndroid::quit() {
  engine_.requestQuit();
  if (pending_.empty()) {
    report("quit");
    return;
  }
  const std::string last = std::move(pending_.back());
  pending_.pop_back();
  openPending();
  saude_phone_go(last.c_str());
}

void BrowserAndroid::report(const std::string& event) {
  if (sink_) sink_(event);
}

std::optional<std::string> BrowserAndroid::intentStringExtra(std::string_view key) const {
  if (key != "link") return std::nullopt;
  return link_;
}

void BrowserAndroid::openPending() {
  for (const std::string& url : pending_)
    saude_phone_open_tab(url.c_str());
  pending_.clear();
}

void BrowserAndroid::poll() {
  openPending();
  if (resumeAtStart_) {
    resumeAtStart_ = false;
    engine::reportApplicationPause(engine_, false);
  }
  for (int hidden = saude_phone_next_visibility(); hidden >= 0;
       hidden = saude_phone_next_visibility())
    engine::reportApplicationPause(engine_, hidden == 1);
}

}  // namespace android
