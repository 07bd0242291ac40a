#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/android/JavaObject.h"

namespace android {

// What the app needs of Android: the bridge to Java objects, opening a URL with the system,
// leaving full-screen mode, quitting, and the string extras of the intent that started or
// resumed the app.
class AndroidSystem {
 public:
  virtual ~AndroidSystem() = default;
  // The class through which the current activity is reached (its static "currentActivity").
  virtual JavaHandle playerClass() = 0;
  virtual void openUrl(std::string_view url) = 0;
  virtual void leaveFullScreen() = 0;
  virtual void quit() = 0;
  virtual std::optional<std::string> intentStringExtra(std::string_view key) const = 0;
};

}  // namespace android
