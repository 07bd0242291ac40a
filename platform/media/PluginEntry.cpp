// What the media plug-in exports; video::MediaPlugin finds these by name.
#include <type_traits>

#include "platform/media/DecodedVideo.h"
#include "platform/media/VideoFileReader.h"
#include "platform/media/WebcamReader.h"
#include "platform/video/MediaPlugin.h"

// The caller owns the returned reader. On failure the result is null and error holds the reason.
extern "C" __attribute__((visibility("default"))) camera::FrameReader* saude_media_open_reader(
    const std::string& where, bool webcam, std::string& error) {
  auto reader = webcam ? camera::WebcamReader::open(where) : camera::VideoFileReader::open(where);
  if (!reader) {
    error = reader.error().message;
    return nullptr;
  }
  return reader->release();
}

// A file that cannot be played still gives a stream, which reports it through state() and
// failure(). The caller owns it.
extern "C" __attribute__((visibility("default"))) engine::VideoStream* saude_media_open_video(
    const std::string& file, bool background) {
  auto stream = std::make_unique<video::DecodedVideo>(file);
  if (background)
    stream->decodeInBackground();
  else
    stream->decodeNow();
  return stream.release();
}

// A lookup by name checks no types, so a signature that differs from the plug-in's pointer type
// must stop the build here.
static_assert(std::is_same_v<decltype(&saude_media_open_reader), video::MediaPlugin::OpenReader>);
static_assert(std::is_same_v<decltype(&saude_media_open_video), video::MediaPlugin::OpenVideo>);
