#include "platform/video/OpenFrameReader.h"

#include <algorithm>
#include <filesystem>

#include "platform/camera/ImageFolderReader.h"
#include "platform/video/MediaPlugin.h"

namespace video {

namespace {

bool isNumber(const std::string& text) {
  return !text.empty() && text.size() < 4 &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

bool isWebcam(const std::string& where) {
  return isNumber(where) || where.rfind("/dev/video", 0) == 0;
}

engine::Result<std::unique_ptr<camera::FrameReader>> openFrameReader(const std::string& where) {
  const bool webcam = isWebcam(where);
  std::error_code error;
  if (!webcam && std::filesystem::is_directory(where, error)) {
    return camera::ImageFolderReader::open(where);
  }
  auto plugin = MediaPlugin::load();
  if (!plugin) return plugin.error();
  return (*plugin)->openReader(where, webcam);
}

}  // namespace video
