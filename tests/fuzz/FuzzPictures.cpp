// Picture files as the camera's picture folders and the target database read them: any bytes
// give a picture or none, and a picture has the size its header declares, in the colours asked
// for.
#include <stb_image.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/camera/PictureFile.h"

namespace {

const std::filesystem::path& pictureFile() {
  // The folder's name outlives the path, which is gone before the exit handler runs.
  static char folder[] = "/tmp/FuzzPictures-XXXXXX";
  static const std::filesystem::path file = [] {
    if (!mkdtemp(folder)) std::abort();
    // Gone when the run ends, as libFuzzer ends it with exit.
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(folder, ignored);
    });
    return std::filesystem::path(folder) / "picture";
  }();
  return file;
}

void check(const cv::Mat& picture, int width, int height, int type) {
  if (picture.cols != width || picture.rows != height || picture.type() != type) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
  {
    std::ofstream out(pictureFile(), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    if (!out) std::abort();
  }
  // Each read on its own: stb may read what a broken JPEG leaves unset, so two reads of the
  // same bytes need not agree on whether they give a picture.
  const auto grey = camera::readPicture(pictureFile(), camera::PictureColours::Grey);
  const auto bgr = camera::readPicture(pictureFile(), camera::PictureColours::Bgr);
  if (!grey && !bgr) return 0;
  // Only bytes the reader took get here: stb's header reading trips on the JPEGs it refuses.
  int width = 0;
  int height = 0;
  int channels = 0;
  if (!stbi_info_from_memory(data, static_cast<int>(size), &width, &height, &channels))
    std::abort();
  if (grey) check(*grey, width, height, CV_8UC1);
  if (bgr) check(*bgr, width, height, CV_8UC3);
  return 0;
}
