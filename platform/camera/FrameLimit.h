#pragma once

#include <string>

namespace camera {

// The most pixels a picture file or a video's pictures may have, for the camera and the video
// players alike. A file says its size in its header, which is read first: a small file that
// claims a huge picture (a decompression bomb) is refused before a pixel is decoded. 4096x4096
// (48 MB in RGB) holds a 12-megapixel phone photo (4032x3024) and a 4K video (3840x2160 or
// 4096x2160), more than any packaged picture or webcam frame; the recogniser loses pages in
// frames past about 1000 pixels anyway.
//
//   if (!FrameLimit::allows(width, height)) fail("is " + FrameLimit::describe(width, height));
struct FrameLimit {
  static constexpr long long kMaxPixels = 4096LL * 4096;

  static constexpr bool allows(long long width, long long height) {
    return width * height <= kMaxPixels;
  }
  // "16000x16000, more than 4096x4096 pixels"
  static std::string describe(long long width, long long height) {
    return std::to_string(width) + "x" + std::to_string(height) + ", more than 4096x4096 pixels";
  }
};

}  // namespace camera
