#pragma once

#include <opencv2/core.hpp>

#include <filesystem>

#include "platform/engine/Result.h"

namespace camera {

enum class PictureColours { Grey, Bgr };

// A PNG, JPEG or BMP file as an 8-bit OpenCV picture. Decoded by the same stb functions as the
// renderer's pictures, so that reading a picture loads no video or codec library. Fails in one
// line naming the file when it is not a picture, or when its header claims more pixels than
// FrameLimit allows (then nothing is decoded).
engine::Result<cv::Mat> readPicture(const std::filesystem::path& file, PictureColours colours);

}  // namespace camera
