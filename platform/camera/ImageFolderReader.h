#pragma once

#include <filesystem>
#include <memory>
#include <vector>

#include "platform/camera/FrameReader.h"
#include "platform/engine/Result.h"

namespace camera {

// The images of a folder (PNG, JPEG, BMP), in the order of their names, at a fixed pace.
class ImageFolderReader : public FrameReader {
 public:
  static constexpr double kFramesPerSecond = 30;

  static engine::Result<std::unique_ptr<FrameReader>> open(const std::string& folder);

  // An image that cannot be read, or is past FrameLimit, is skipped; the first one skipped is
  // told to the skip notice.
  cv::Mat read() override;
  double framesPerSecond() const override { return kFramesPerSecond; }
  const std::string& name() const override { return folder_; }
  bool rewind() override;

 private:
  ImageFolderReader(std::string folder, std::vector<std::filesystem::path> files)
      : folder_(std::move(folder)), files_(std::move(files)) {}

  std::string folder_;
  std::vector<std::filesystem::path> files_;
  std::size_t next_ = 0;
  bool toldSkip_ = false;
};

}  // namespace camera
