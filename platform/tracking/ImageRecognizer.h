#pragma once

#include <opencv2/core.hpp>
#include <opencv2/features2d.hpp>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/tracking/TargetDatabase.h"

namespace tracking {

// Where one target is in a frame.
struct TargetSighting {
  int target = -1;                     // index into the database
  cv::Matx33d homography;              // reference pixels to frame pixels
  std::array<cv::Point2f, 4> corners;  // clockwise from the cover's top-left
  int points = 0;                      // point pairs that agree with the homography
  bool detected = false;               // found afresh in this frame, not followed from the last
  float motion = 0;      // median point displacement since the last frame, pixels of a 640x480 view
  double score = 0;      // likeness of the frame to the warped reference, 0 to 1
  double agreement = 1;  // share of the cover's textured parts that look alike, when detected
};

// Finds the database's images in camera frames and follows them from frame to frame.
//
// Detection: ORB features of the frame against features of every reference picture taken at
// several sizes (so that a small, distant cover meets features of its own size), matched through
// an LSH index, then a homography by RANSAC with shape and area tests, then refined by optical
// flow against the reference warped into the frame. Tracking: pyramidal Lucas-Kanade flow of the
// refined points with a forward-backward check; the homography comes straight from reference
// coordinates to the new positions, so errors do not pile up. When the points thin out they are
// seeded afresh from the reference; when tracking fails the frame is searched again.
//
//   ImageRecognizer recognizer(database);
//   for (const TargetSighting& seen : recognizer.process(grey)) use(seen);
class ImageRecognizer {
 public:
  struct Options {
    int frameFeatures = 1500;
    int minInliers = 14;
    // While something is tracked, the whole frame is searched for other targets this often.
    int detectEvery = 6;
    int maxTracked = 4;
  };

  explicit ImageRecognizer(const TargetDatabase& database);
  ImageRecognizer(const TargetDatabase& database, Options options);
  ~ImageRecognizer();
  ImageRecognizer(const ImageRecognizer&) = delete;
  ImageRecognizer& operator=(const ImageRecognizer&) = delete;

  // One 8-bit grey frame of any size; every frame of a run has the same size. Returns the
  // targets seen in it, in the frame's pixels (motion in those of a 640x480 view of it).
  std::vector<TargetSighting> process(const cv::Mat& frame);
  // Searches one frame afresh, with nothing remembered from earlier frames.
  std::vector<TargetSighting> detect(const cv::Mat& frame);
  // How much a frame of this size is resized to the picture that is searched and followed.
  static double workingScale(cv::Size frame);
  // Forgets what is being tracked.
  void reset();

  // The size of the reference picture that homographies start from.
  cv::Size referenceSize(int target) const;
  // ORB features found in the last searched frame: few means a bare, dark or blurred view.
  int lastFeatureCount() const { return lastFeatures_; }
  // The most point matches any single target got in the last search, and the area (a fraction
  // of the frame) that they spread over: many matches on a tiny area mean a far-away page.
  int bestCandidateMatches() const { return bestMatches_; }
  double bestCandidateArea() const { return bestArea_; }
  // Whether the last search saw such a far page.
  bool sawFarPage() const;

 private:
  struct Reference;
  struct Track;

  void prepare(const TargetDatabase::Target& target, cv::Mat& descriptors);
  cv::Mat working(const cv::Mat& frame) const;
  static void deterministic();
  static TargetSighting inFrame(TargetSighting seen, double scale);
  static std::vector<Track> withoutOverlaps(std::vector<Track> found,
                                            const std::vector<Track>& held);
  // held: the tracks followed into this frame.
  std::vector<Track> search(const cv::Mat& grey, const std::vector<bool>& skip,
                            const std::vector<Track>& held);
  std::vector<Track> searchWhole(const cv::Mat& grey, const std::vector<bool>& skip,
                                 const std::vector<Track>& held);
  std::vector<Track> searchPart(const cv::Mat& grey, cv::Rect part, double zoom,
                                const std::vector<bool>& skip, const std::vector<Track>& held);
  std::vector<Track> searchPicture(const cv::Mat& picture, const cv::Matx33d& back,
                                   const std::vector<bool>& skip, const std::vector<Track>& held);
  static cv::Rect zoomWindow(cv::Size picture, int turn);
  // smear: the camera's motion during the exposure, by which the reference is blurred first.
  bool refine(const Reference& reference, const cv::Mat& grey, cv::Matx33d& homography,
              std::vector<cv::Point2f>& referencePoints, std::vector<cv::Point2f>& framePoints,
              double& score, cv::Point2f smear = {});
  bool follow(Track& track, const cv::Mat& grey, TargetSighting& seen);
  bool recover(Track& track, const cv::Mat& grey, TargetSighting& seen);

  Options options_;
  std::vector<Reference> references_;
  cv::Ptr<cv::ORB> orb_;
  cv::Ptr<cv::DescriptorMatcher> matcher_;
  std::vector<int> descriptorTarget_;         // per indexed descriptor: its target
  std::vector<cv::Point2f> descriptorPoint_;  // and its point in reference pixels
  std::vector<Track> tracks_;
  std::vector<cv::Mat> previous_, pyramid_;  // optical-flow pyramids of the last and this frame
  cv::Size previousSize_;
  std::int64_t frameIndex_ = 0;
  int searchTurn_ = 0, zoomTurn_ = 0;
  int lastFeatures_ = 0;
  int bestMatches_ = 0;
  double bestArea_ = 0;
};

}  // namespace tracking
