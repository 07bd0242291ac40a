#include "platform/camera/PictureFile.h"

#include <stb_image.h>
#include <opencv2/imgproc.hpp>

#include <cstdio>
#include <memory>

#include "platform/camera/FrameLimit.h"

namespace camera {

engine::Result<cv::Mat> readPicture(const std::filesystem::path& file, PictureColours colours) {
  int width = 0;
  int height = 0;
  int channels = 0;
  const engine::Error unreadable{"cannot read picture " + file.string()};
  // One open file for the header and the pixels, so that the size checked is the size decoded.
  std::unique_ptr<FILE, int (*)(FILE*)> stream(std::fopen(file.c_str(), "rb"), std::fclose);
  if (!stream || !stbi_info_from_file(stream.get(), &width, &height, &channels)) return unreadable;
  if (!FrameLimit::allows(width, height))
    return engine::Error{"picture " + file.string() + " is " + FrameLimit::describe(width, height)};
  std::unique_ptr<stbi_uc, void (*)(void*)> pixels(
      stbi_load_from_file(stream.get(), &width, &height, &channels, 3), stbi_image_free);
  if (!pixels) return unreadable;
  const cv::Mat rgb(height, width, CV_8UC3, pixels.get());
  cv::Mat picture;
  cv::cvtColor(rgb, picture,
               colours == PictureColours::Grey ? cv::COLOR_RGB2GRAY : cv::COLOR_RGB2BGR);
  return picture;
}

}  // namespace camera
