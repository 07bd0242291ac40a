#include "platform/camera/PictureFile.h"

#include <stb_image.h>
#include <opencv2/imgproc.hpp>

#include <memory>

namespace camera {

cv::Mat readPicture(const std::filesystem::path& file, PictureColours colours) {
  int width = 0;
  int height = 0;
  int channels = 0;
  std::unique_ptr<stbi_uc, void (*)(void*)> pixels(
      stbi_load(file.c_str(), &width, &height, &channels, 3), stbi_image_free);
  if (!pixels) return {};
  const cv::Mat rgb(height, width, CV_8UC3, pixels.get());
  cv::Mat picture;
  cv::cvtColor(rgb, picture,
               colours == PictureColours::Grey ? cv::COLOR_RGB2GRAY : cv::COLOR_RGB2BGR);
  return picture;
}

}  // namespace camera
