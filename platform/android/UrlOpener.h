#pragma once

#include <sys/types.h>

#include <optional>
#include <string>

namespace android {

// The desktop's opener of URLs (xdg-open) as a process of its own, which DesktopAndroid starts
// for --open-urls and reaps in a later frame. Its implementation's source, one for the
// platform, defines these two.
//
//   if (auto child = startUrlOpener(url)) children.push_back(*child);
//   std::erase_if(children, urlOpenerEnded);

// The opener's process, started for the URL; nothing when it could not be started.
std::optional<pid_t> startUrlOpener(const std::string& url);

// Whether the opener's process has ended; an ended one is reaped.
bool urlOpenerEnded(pid_t child);

}  // namespace android
