#include "platform/tracking/FrameQuality.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>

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
  return quality;
}

}  // namespace tracking
