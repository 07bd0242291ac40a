// The URL opener of the browser build: a page starts no processes. The links that the app
// opens reach the page as the system's "open-url" events instead.
#include "platform/android/UrlOpener.h"

namespace android {

std::optional<pid_t> startUrlOpener(const std::string&) {
  return std::nullopt;
}

bool urlOpenerEnded(pid_t) {
  return true;
}

}  // namespace android
