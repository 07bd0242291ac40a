#pragma once

#include <opencv2/core.hpp>

namespace tracking {

// What a camera frame says about the conditions: light, sharpness and glare.
struct FrameQuality {
  double brightness = 0;  // mean grey level, 0 to 255
  double sharpness = 0;   // variance of the Laplacian at half size: low for a blurred picture
  double glare = 0;       // fraction of the picture burnt out to white

  static FrameQuality measure(const cv::Mat& grey);

  bool dark() const { return brightness < 45; }
  bool blurred() const { return sharpness < 60; }
  bool glaring() const { return glare > 0.04; }
};

}  // namespace tracking
