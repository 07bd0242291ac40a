/*
 * Serves a folder's images as a recording. open() lists and sorts the files once, so files added
 * later are not seen, and read() decodes them one by one as it is asked.
 */
#include "platform/camera/ImageFolderReader.h"

#include <algorithm>
#include <utility>

#include "platform/camera/PictureFile.h"

namespace camera {

namespace {

bool isImage(const std::filesystem::path& file) {
  std::string extension = file.extension().string();
  // Lower case lets "FOTO.JPG" pass; the unsigned char keeps tolower from getting a negative
  // value.
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return char(std::tolower(c)); });
  return extension == ".png" || extension == ".jpg" || extension == ".jpeg" || extension == ".bmp";
}

}  // namespace

engine::Result<std::unique_ptr<FrameReader>> ImageFolderReader::open(const std::string& folder) {
  std::vector<std::filesystem::path> files;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    if (entry.is_regular_file(error) && isImage(entry.path())) files.push_back(entry.path());
  }
  if (error) return engine::Error{"camera: cannot list folder " + folder};
  if (files.empty()) return engine::Error{"camera: no images (PNG, JPEG, BMP) in folder " + folder};
  // A directory is listed in no set order. Sorting compares text, so "10.png" comes before
  // "2.png".
  std::sort(files.begin(), files.end());
  return std::unique_ptr<FrameReader>(new ImageFolderReader(folder, std::move(files)));
}

cv::Mat ImageFolderReader::read() {
  while (next_ < files_.size()) {
    // next_ moves on even when decoding fails, so a broken file cannot hold up the loop.
    auto picture = readPicture(files_[next_++], PictureColours::Bgr);
    if (picture) return std::move(*picture);
    // Once for the folder: a folder of broken files would otherwise fill the log.
    if (!std::exchange(toldSkip_, true))
      skipped("camera: " + picture.error().message +
              "; pictures of the folder that cannot be used are skipped");
  }
  return {};
}

bool ImageFolderReader::rewind() {
  // toldSkip_ stays set, so a looping folder does not repeat its notice.
  next_ = 0;
  return true;
}

}  // namespace camera
