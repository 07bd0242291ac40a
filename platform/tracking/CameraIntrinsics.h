#pragma once

#include <opencv2/core.hpp>

#include <array>

namespace tracking {

// A pinhole camera without distortion, from its picture size and horizontal field of view; it
// turns the four corners of a printed page of known width into the page's pose.
//
// The pose is in the camera's space, x right, y up, z away from the lens, in metres, with the
// page's own axes x along its width, y up along its height and z into the page. The rotation is
// given as Euler angles in degrees, applied about z, then x, then y (R = Ry Rx Rz).
class CameraIntrinsics {
 public:
  static constexpr double kDefaultFieldOfView = 60;

  explicit CameraIntrinsics(cv::Size picture,
                            double horizontalFieldOfViewDegrees = kDefaultFieldOfView);

  struct PagePose {
    cv::Vec3d position;
    cv::Vec3d euler;
  };
  // corners clockwise from the page's top-left; reference: the page's size in any unit.
  PagePose pose(const std::array<cv::Point2f, 4>& corners, cv::Size2f reference,
                double widthMetres) const;

  const cv::Matx33d& matrix() const { return matrix_; }

 private:
  cv::Matx33d matrix_;
};

}  // namespace tracking
