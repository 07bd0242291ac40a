#include "platform/tracking/FrameQuality.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>

namespace tracking {

FrameQuality FrameQuality::measure(const cv::Mat& grey) {
  FrameQuality quality;
  if (grey.empty()) return quality;
  cv::Mat half = grey, laplacian;
  // A picture under 2 pixels on a side has no half size: it is measured as it is.
  if (grey.cols >= 2 && grey.rows >= 2)
    cv::resize(grey, half, cv::Size(), 0.5, 0.5, cv::INTER_AREA);
  quality.brightness = cv::mean(half)[0];
  cv::Laplacian(half, laplacian, CV_16S);
  cv::Scalar mean, deviation;
  cv::meanStdDev(laplacian, mean, deviation);
  cv::Scalar greyMean, greyDeviation;
  cv::meanStdDev(half, greyMean, greyDeviation);
  // Relative to the picture's own contrast, so that a dim picture is not taken for a blurred one.
  quality.sharpness = deviation[0] / std::max(greyDeviation[0], 1.0);
  quality.glare = double(cv::countNonZero(half >= 250)) / double(half.total());
  quality.streak = streakOf(half);
  return quality;
}

// The smaller eigenvalue of the picture's summed gradient tensor over the larger.
double FrameQuality::streakOf(const cv::Mat& grey) {
  cv::Mat dx, dy;
  cv::Sobel(grey, dx, CV_32F, 1, 0);
  cv::Sobel(grey, dy, CV_32F, 0, 1);
  const double xx = dx.dot(dx), yy = dy.dot(dy), xy = dx.dot(dy);
  const double mean = (xx + yy) / 2;
  const double spread = std::sqrt((xx - yy) * (xx - yy) / 4 + xy * xy);
  // A flat picture has no direction at all.
  if (mean + spread <= 0) return 1;
  return (mean - spread) / (mean + spread);
}

}  // namespace tracking
