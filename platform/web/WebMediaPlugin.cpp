// The media plug-in of the browser build: there is none yet (a page would decode video and
// take the camera's frames through the browser), so videos and webcams fail with one line.
#include "platform/video/MediaPlugin.h"

namespace video {

std::filesystem::path MediaPlugin::file() {
  return {};
}

engine::Result<const MediaPlugin*> MediaPlugin::load() {
  return engine::Error{"media plug-in: the browser build reads no video files or webcams"};
}

}  // namespace video
