#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "platform/camera/FrameReader.h"
#include "platform/engine/Result.h"
#include "platform/engine/VideoDecoder.h"

namespace video {

// The video and webcam input, kept in a plug-in of its own (saude_media_plugin.so) because its
// libraries (codecs, streaming frameworks) would otherwise be loaded, and resident, at every
// start. It is loaded on first use and stays loaded for the life of the process.
//
//   auto plugin = MediaPlugin::load();
//   if (!plugin) log.error(plugin.error().message);
//   else auto stream = (*plugin)->openVideo("historia.mp4", false);
class MediaPlugin {
 public:
  // The functions the plug-in exports under C names.
  using OpenReader = camera::FrameReader* (*)(const std::string& where, bool webcam,
                                              std::string& error);
  using OpenVideo = engine::VideoStream* (*)(const std::string& file, bool background);
  static constexpr const char* kOpenReader = "saude_media_open_reader";
  static constexpr const char* kOpenVideo = "saude_media_open_video";

  // The first call loads the plug-in; every later call gives the same answer. How it is
  // loaded is the platform's (DlopenMediaPlugin.cpp on Linux), as is file().
  static engine::Result<const MediaPlugin*> load();
  // Beside the executable when it is there (an installed app), else where the build put it.
  static std::filesystem::path file();

  // A webcam (a device path or number) or a video file.
  engine::Result<std::unique_ptr<camera::FrameReader>> openReader(const std::string& where,
                                                                  bool webcam) const;
  // A local video prepared (opened, its first picture read) now or on a thread of its own.
  std::unique_ptr<engine::VideoStream> openVideo(const std::string& file, bool background) const;

 private:
  MediaPlugin(OpenReader openReader, OpenVideo openVideo)
      : openReader_(openReader), openVideo_(openVideo) {}

  OpenReader openReader_;
  OpenVideo openVideo_;
};

}  // namespace video
