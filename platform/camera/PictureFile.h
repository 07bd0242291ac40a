#pragma once

#include <opencv2/core.hpp>

#include <filesystem>

namespace camera {

enum class PictureColours { Grey, Bgr };

// A PNG, JPEG or BMP file as an 8-bit OpenCV picture; empty when it cannot be read. Decoded by
// the same stb functions as the renderer's pictures, so that reading a picture loads no video
// or codec library.
cv::Mat readPicture(const std::filesystem::path& file, PictureColours colours);

}  // namespace camera
