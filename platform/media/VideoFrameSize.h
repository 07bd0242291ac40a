#pragma once

#include <string>

#include "platform/engine/Result.h"

namespace video {

// Whether the pictures of a video file's video stream are within camera::FrameLimit, found from
// the container's header and the stream's parameters before any picture is decoded: a small
// file that claims huge pictures is refused before their memory is spent. Fails in a few words
// ("its pictures are 8192x8192, more than 4096x4096 pixels") when they are past it, or when the
// file has no video stream whose picture size can be found. A file that FFmpeg cannot open at
// all passes, for the decoder to say so.
engine::Result<void> checkVideoFrameSize(const std::string& file);

}  // namespace video
