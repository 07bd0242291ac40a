#pragma once

#include <opencv2/core.hpp>

namespace tracking {

// What a camera frame says about the conditions: light, sharpness and glare.
struct FrameQuality {
  double brightness = 0;  // mean grey level, 0 to 255
  double sharpness = 0;   // spread of the Laplacian at half size over the picture's contrast
  double glare = 0;       // fraction of the picture burnt out to white
  // Edge strength across the weakest direction over the strongest, 0 to 1: a shake smears
  // the edges along its own direction and keeps those across it, so the plain sharpness can
  // stay high on a picture the recogniser cannot see through.
  double streak = 1;

  static constexpr double kBlurred = 0.25;
  // Under every sharp frame and negative of the evaluation set (lowest 0.31), over half of the
  // covers smeared by 16-20 pixels.
  static constexpr double kStreaked = 0.3;
  static constexpr double kDark = 45;

  static FrameQuality measure(const cv::Mat& grey);

  bool dark() const { return brightness < kDark; }
  bool blurred() const { return sharpness < kBlurred || streak < kStreaked; }
  bool glaring() const { return glare > 0.04; }

 private:
  static double streakOf(const cv::Mat& grey);
};

}  // namespace tracking
