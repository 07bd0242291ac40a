#include "platform/video/MediaPlugin.h"

namespace video {

engine::Result<std::unique_ptr<camera::FrameReader>> MediaPlugin::openReader(
    const std::string& where, bool webcam) const {
  std::string error;
  std::unique_ptr<camera::FrameReader> reader(openReader_(where, webcam, error));
  if (!reader) return engine::Error{error};
  return reader;
}

std::unique_ptr<engine::VideoStream> MediaPlugin::openVideo(const std::string& file,
                                                            bool background) const {
  return std::unique_ptr<engine::VideoStream>(openVideo_(file, background));
}

}  // namespace video
