/*
 * Builds the pinhole matrix once, then solves each page's pose with it and turns the result into
 * this program's axes and angles.
 */
#include "platform/tracking/CameraIntrinsics.h"

#include <opencv2/calib3d.hpp>

#include <algorithm>
#include <cmath>
#include <vector>

namespace tracking {

CameraIntrinsics::CameraIntrinsics(cv::Size picture, double horizontalFieldOfViewDegrees) {
  // Dividing by 360 halves the angle as well as converting it: 640 pixels at 60 degrees give 320 /
  // tan(30°), about 554.
  double f = picture.width / 2.0 / std::tan(horizontalFieldOfViewDegrees * CV_PI / 360);
  matrix_ = cv::Matx33d(f, 0, picture.width / 2.0, 0, f, picture.height / 2.0, 0, 0, 1);
}

CameraIntrinsics::PagePose CameraIntrinsics::pose(const std::array<cv::Point2f, 4>& corners,
                                                  cv::Size2f reference, double widthMetres) const {
  const double w = widthMetres / 2;
  const double h = widthMetres * reference.height / reference.width / 2;
  // Same order as the corners, clockwise from top-left, and flat at z = 0 as the IPPE solver
  // requires.
  std::vector<cv::Point3d> page{{-w, h, 0}, {w, h, 0}, {w, -h, 0}, {-w, -h, 0}};
  std::vector<cv::Point2d> seen(corners.begin(), corners.end());
  cv::Vec3d rvec, tvec;
  cv::solvePnP(page, seen, matrix_, cv::noArray(), rvec, tvec, false, cv::SOLVEPNP_IPPE);
  cv::Matx33d r;
  cv::Rodrigues(rvec, r);
  // From the solver's right-handed camera (y down) and page (z out of the page) to ours.
  const cv::Matx33d flipY(1, 0, 0, 0, -1, 0, 0, 0, 1), flipZ(1, 0, 0, 0, 1, 0, 0, 0, -1);
  const cv::Matx33d m = flipY * r * flipZ;
  const double degrees = 180 / CV_PI;
  PagePose out;
  out.position = flipY * tvec;
  // With R = Ry Rx Rz, m(1, 2) is -sin(x); the clamp keeps rounding just past 1 from giving NaN.
  out.euler = {std::asin(std::clamp(-m(1, 2), -1.0, 1.0)) * degrees,
               std::atan2(m(0, 2), m(2, 2)) * degrees, std::atan2(m(1, 0), m(1, 1)) * degrees};
  return out;
}

}  // namespace tracking
