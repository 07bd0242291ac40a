#pragma once

#include <memory>
#include <string>

#include "platform/camera/FrameReader.h"
#include "platform/engine/Result.h"

namespace video {

// The camera's pictures from where they are: a /dev/video* path or a number is a webcam, a
// folder is a folder of images, anything else a video file. Webcams and video files come
// through the media plug-in; a folder of images needs none. Fails in one line saying what could
// not be opened.
//
//   auto reader = openFrameReader("/dev/video0");   // or "2", "demo.mp4", "frames/"
//   if (!reader) log(reader.error().message);
//   for (cv::Mat picture = (*reader)->read(); !picture.empty(); picture = (*reader)->read()) ...
engine::Result<std::unique_ptr<camera::FrameReader>> openFrameReader(const std::string& where);

// Whether `where` names a webcam (/dev/videoN or N) rather than a file or a folder.
bool isWebcam(const std::string& where);

}  // namespace video
