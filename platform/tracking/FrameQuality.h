#pragma once

#include <opencv2/core.hpp>

namespace tracking {

// What a camera frame says about the conditions: light, sharpness and glare.
struct FrameQuality {
  double brightness = 0;  // mean grey level, 0 to 255
  double sharpness = 0;   // spread of the Laplacian at half size over the picture's contrast
  double glare = 0;       // fraction of the picture burnt out to white

  static constexpr double kBlurred = 0.25;
  static constexpr double kDark = 45;

  static FrameQuality measure(const cv::Mat& grey);

  bool dark() const { return brightness < kDark; }
  bool blurred() const { return sharpness < kBlurred; }
  bool glaring() const { return glare > 0.04; }
};

}  // namespace tracking
