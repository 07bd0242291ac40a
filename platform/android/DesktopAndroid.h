#pragma once

#include <sys/types.h>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/android/AndroidSystem.h"
#include "platform/engine/FramePoller.h"

namespace engine {
class Engine;
}

namespace android {

// The desktop stand-in for Android: a current activity whose package manager knows the
// installed packages, launch intents, and system events (open-url, start-activity,
// leave-full-screen, quit) reported to a sink instead of happening. With openUrls set, URLs also go
// to xdg-open.
class DesktopAndroid : public AndroidSystem {
 public:
  using EventSink = std::function<void(const std::string&)>;

  // Registers the reaping of URL openers that have ended with the engine's frame.
  DesktopAndroid(engine::Engine& engine, EventSink sink);

  void setOpenUrls(bool open) { openUrls_ = open; }
  void install(const std::string& package) { installed_.insert(package); }
  void uninstall(const std::string& package) { installed_.erase(package); }
  bool installed(const std::string& package) const { return installed_.contains(package); }
  // Makes a Java call fail, for testing the fallbacks: "getLaunchIntentForPackage", ...
  void failCall(std::string method) { failing_.insert(std::move(method)); }
  bool callFails(const std::string& method) const { return failing_.contains(method); }
  void setIntentExtra(const std::string& key, std::optional<std::string> value);

  JavaHandle playerClass() override;
  void openUrl(std::string_view url) override;
  void leaveFullScreen() override;
  void quit() override;
  std::optional<std::string> intentStringExtra(std::string_view key) const override;

  void report(const std::string& event);
  // Handles obtained and not yet disposed.
  int liveHandles() const { return liveHandles_; }
  void handleCreated() { ++liveHandles_; }
  void handleDisposed() { --liveHandles_; }
  // URL openers started and not yet reaped.
  std::size_t runningChildren() const { return children_.size(); }

 private:
  engine::Engine& engine_;
  EventSink sink_;
  bool openUrls_ = false;
  std::set<std::string> installed_;
  std::set<std::string> failing_;
  std::map<std::string, std::string, std::less<>> extras_;
  int liveHandles_ = 0;
  std::vector<pid_t> children_;
  engine::FramePollerToken reaper_;

  void reapChildren();
};

}  // namespace android
