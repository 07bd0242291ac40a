#include "platform/camera/PictureFile.h"

#include <stb_image.h>
#include <opencv2/imgproc.hpp>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "platform/camera/FrameLimit.h"
#include "platform/engine/JpegTables.h"

namespace camera {

namespace {

// Past the largest picture the limit allows, stored without compression, with room for its
// header: a longer file is no picture the camera can use.
constexpr std::uintmax_t kMostFileBytes = FrameLimit::kMaxPixels * 4 + (1 << 20);

}  // namespace

engine::Result<cv::Mat> readPicture(const std::filesystem::path& file, PictureColours colours) {
  const engine::Error unreadable{"cannot read picture " + file.string()};
  std::error_code error;
  const std::uintmax_t size = std::filesystem::file_size(file, error);
  if (error || size > kMostFileBytes) return unreadable;
  // The bytes are read once: the size checked is the size decoded, and the JPEG tables that stb
  // mishandles are checked before it decodes them.
  std::ifstream in(file, std::ios::binary);
  const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (!in.good() && !in.eof()) return unreadable;
  if (!engine::jpegTablesFit(bytes)) return unreadable;
  const auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
  const int length = static_cast<int>(bytes.size());
  int width = 0;
  int height = 0;
  int channels = 0;
  if (!stbi_info_from_memory(data, length, &width, &height, &channels)) return unreadable;
  if (!FrameLimit::allows(width, height))
    return engine::Error{"picture " + file.string() + " is " + FrameLimit::describe(width, height)};
  std::unique_ptr<stbi_uc, void (*)(void*)> pixels(
      stbi_load_from_memory(data, length, &width, &height, &channels, 3), stbi_image_free);
  // stb decodes a bitmap header of width 0 to no pixels, which OpenCV refuses by throwing.
  if (!pixels || width <= 0 || height <= 0) return unreadable;
  const cv::Mat rgb(height, width, CV_8UC3, pixels.get());
  cv::Mat picture;
  cv::cvtColor(rgb, picture,
               colours == PictureColours::Grey ? cv::COLOR_RGB2GRAY : cv::COLOR_RGB2BGR);
  return picture;
}

}  // namespace camera
