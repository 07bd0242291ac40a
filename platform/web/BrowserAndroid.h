#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/android/AndroidSystem.h"
#include "platform/engine/FramePoller.h"

namespace engine {
class Engine;
}

namespace android {

// Android as the app sees it from a page in the phone's browser (BrowserPhone.js). URLs open in
// new tabs; an app is started through an intent address in the page's own tab, with the
// browser taking its store page when the app is absent (off Android no app is found, so the
// app opens the store page itself). The page's visibility is the app's pause and resume, and
// the link of the page's address (?link=URL, http or https only) is the intent's "link" extra:
// a page opened with one is resumed by it, as the app is by a tapped notification. Quitting
// after opening a URL sends the page's own tab there, where a new tab without a touch would be
// blocked as a pop-up. The page hears the system's events as the desktop stand-in reports them
// (open-url, start-activity, leave-full-screen, quit); a quit that leaves for a URL is that
// URL's open-url alone, since the page is left already.
class BrowserAndroid : public AndroidSystem {
 public:
  // The intent address that starts the app of a package.
  using IntentFor = std::function<std::string(const std::string& package)>;
  using EventSink = std::function<void(const std::string&)>;

  // Whether the program runs in a browser's page: under node it has no window.
  static bool inPage();

  BrowserAndroid(engine::Engine& engine, IntentFor intentFor, EventSink sink);

  JavaHandle playerClass() override;
  void openUrl(std::string_view url) override;
  void leaveFullScreen() override;
  void quit() override;
  std::optional<std::string> intentStringExtra(std::string_view key) const override;

  void startApp(const std::string& package);
  bool onAndroid() const;

 private:
  void poll();
  void openPending();
  void report(const std::string& event);

  engine::Engine& engine_;
  IntentFor intentFor_;
  EventSink sink_;
  std::optional<std::string> link_;
  // Opened within this frame: a quit that follows takes the last one for the page itself.
  std::vector<std::string> pending_;
  bool resumeAtStart_ = false;
  engine::FramePollerToken poller_;
};

}  // namespace android
