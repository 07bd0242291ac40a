#include "platform/tracking/ImageRecognizer.h"

#include <opencv2/calib3d.hpp>
#include <opencv2/flann.hpp>
#include <opencv2/imgproc.hpp>
#include <opencv2/video/tracking.hpp>

#include <algorithm>
#include <cmath>

namespace tracking {

namespace {

// The working reference's longest side, in pixels: about the size of a cover that fills the
// frame's height.
constexpr int kReferenceSide = 400;
// Sizes at which reference features are taken, with the features kept at each.
constexpr std::array<std::pair<double, int>, 4> kReferenceScales{
    {{1.0, 500}, {0.62, 350}, {0.4, 250}, {0.26, 160}}};
constexpr int kPadding = 24;
constexpr float kRatio = 0.8f;
constexpr float kMaxDistance = 72;  // Hamming, of 256 bits
constexpr int kMinCandidateMatches = 8;
constexpr int kCandidates = 2;
// Below this a found homography is a coincidence: true finds score 0.6 and more even when
// blurred, dim or partly covered.
constexpr double kMinLikeness = 0.5;
// Below this share of alike cells a find is a look-alike of the same series: true finds agree
// on 0.77 and more even half under a hand or blurred by 20 pixels, look-alikes on 0.69 and less.
constexpr double kMinAgreement = 0.73;
const cv::Size kFlowWindow(17, 17);
constexpr int kFlowLevels = 3;
// Frames are searched and followed at about this many pixels, whatever the camera gives: the
// reference sizes and the features' limits are chosen for it.
constexpr double kWorkingPixels = 640.0 * 480.0;
// A small frame is enlarged at most this much: beyond it there is no detail to gain.
constexpr double kMostEnlarged = 2.0;
// Two covers cannot lie on the same spot of the page: of two found where their outlines
// overlap by more than this share of the smaller one, only the better supported one is real.
constexpr double kMostOverlap = 0.3;
// The far-cover search: parts of the frame enlarged this much, on a grid of this many steps a
// side, so that a cover up to a quarter of the frame's side lies whole in one of them.
constexpr double kZoom = 2.0;
constexpr int kZoomSteps = 3;
// The half-size search needs this much picture on its shorter side.
constexpr int kMinHalfSide = 32;
constexpr std::uint64_t kSeed = 0x5eed;
// Many matches of one target on this share of the frame or less are a page too far to find.
constexpr int kFarMatches = 5;
constexpr double kFarArea = 0.03;

std::array<cv::Point2f, 4> project(const cv::Matx33d& h, cv::Size size) {
  std::vector<cv::Point2f> corners{{0, 0},
                                   {float(size.width), 0},
                                   {float(size.width), float(size.height)},
                                   {0, float(size.height)}};
  std::vector<cv::Point2f> out;
  cv::perspectiveTransform(corners, out, cv::Mat(h));
  return {out[0], out[1], out[2], out[3]};
}

double cross(cv::Point2f a, cv::Point2f b) {
  return double(a.x) * b.y - double(a.y) * b.x;
}

// A printed page seen by a camera stays a convex, unmirrored quadrilateral of sensible size,
// with no corner squashed flat and no side many times its opposite.
bool plausible(const std::array<cv::Point2f, 4>& c, cv::Size frame) {
  double area = 0;
  for (int i = 0; i < 4; ++i) {
    cv::Point2f e1 = c[(i + 1) % 4] - c[i];
    cv::Point2f e2 = c[(i + 2) % 4] - c[(i + 1) % 4];
    double n1 = cv::norm(e1), n2 = cv::norm(e2);
    if (n1 < 8 || n2 < 8) return false;
    double sine = cross(e1, e2) / (n1 * n2);
    if (sine < std::sin(25 * CV_PI / 180)) return false;
    area += cross(c[i], c[(i + 1) % 4]) / 2;
  }
  if (area < 400 || area > 4.0 * frame.area()) return false;
  for (int i = 0; i < 2; ++i) {
    double a = cv::norm(c[i + 1] - c[i]), b = cv::norm(c[(i + 3) % 4] - c[(i + 2) % 4]);
    if (a > 3 * b || b > 3 * a) return false;
  }
  return true;
}

// Correlation of two pictures over a mask: near 1 where the frame shows the warped reference,
// near 0 on anything else, whatever the brightness and contrast.
double similarity(const cv::Mat& a, const cv::Mat& b, const cv::Mat& mask) {
  cv::Mat fa, fb;
  a.convertTo(fa, CV_32F);
  b.convertTo(fb, CV_32F);
  cv::Scalar ma = cv::mean(fa, mask), mb = cv::mean(fb, mask);
  fa -= ma;
  fb -= mb;
  cv::Mat zero = ~mask;
  fa.setTo(0, zero);
  fb.setTo(0, zero);
  double ab = fa.dot(fb), aa = fa.dot(fa), bb = fb.dot(fb);
  return aa > 0 && bb > 0 ? ab / std::sqrt(aa * bb) : 0;
}

double overlap(const std::array<cv::Point2f, 4>& a, const std::array<cv::Point2f, 4>& b) {
  std::vector<cv::Point2f> qa(a.begin(), a.end()), qb(b.begin(), b.end()), common;
  const double smaller = std::min(cv::contourArea(qa), cv::contourArea(qb));
  if (smaller <= 0) return 0;
  return cv::intersectConvexConvex(qa, qb, common) / smaller;
}

// The share of a grid's cells, textured in both pictures, where the two look alike; 1 when no
// cell is textured in both. Cells not wholly inside are left out.
double cellsAlike(const cv::Mat& a, const cv::Mat& b, const cv::Mat& inside, int grid) {
  int textured = 0, alike = 0;
  const cv::Mat whole(a.rows / grid, a.cols / grid, CV_8U, cv::Scalar(255));
  for (int gy = 0; gy < grid; ++gy)
    for (int gx = 0; gx < grid; ++gx) {
      const cv::Rect cell(gx * a.cols / grid, gy * a.rows / grid, a.cols / grid, a.rows / grid);
      if (cv::countNonZero(inside(cell)) < cell.area()) continue;
      cv::Scalar ma, sa, mb, sb;
      cv::meanStdDev(a(cell), ma, sa);
      cv::meanStdDev(b(cell), mb, sb);
      if (sa[0] < 12 || sb[0] < 6) continue;
      ++textured;
      alike += similarity(a(cell), b(cell), whole) > 0.3;
    }
  return textured ? double(alike) / textured : 1;
}

// The cover cut into grids of two sizes, compared cell by cell with the frame brought back into
// the reference's own pixels: a look-alike of the same series shares the title and the picture
// but shows other shapes around them, where a hand or a shadow over the real cover shows none.
double agreement(const cv::Mat& reference, const cv::Mat& grey, const cv::Matx33d& homography) {
  cv::Mat rectified, valid;
  cv::warpPerspective(grey, rectified, cv::Mat(homography), reference.size(),
                      cv::INTER_LINEAR | cv::WARP_INVERSE_MAP, cv::BORDER_CONSTANT);
  cv::warpPerspective(cv::Mat(grey.size(), CV_8U, cv::Scalar(255)), valid, cv::Mat(homography),
                      reference.size(), cv::INTER_NEAREST | cv::WARP_INVERSE_MAP,
                      cv::BORDER_CONSTANT);
  double sum = 0;
  // Cells of about 16 pixels on a side at both sizes.
  constexpr std::array<std::pair<int, int>, 2> kGrids{{{6, 96}, {8, 128}}};
  for (auto [grid, side] : kGrids) {
    const double f = double(side) / std::max(reference.cols, reference.rows);
    cv::Mat a, b, inside;
    cv::resize(reference, a, cv::Size(), f, f, cv::INTER_AREA);
    cv::resize(rectified, b, a.size(), 0, 0, cv::INTER_AREA);
    cv::resize(valid, inside, a.size(), 0, 0, cv::INTER_NEAREST);
    sum += cellsAlike(a, b, inside, grid);
  }
  return sum / double(kGrids.size());
}

// The picture as a camera moving by shift during the exposure would take it.
void smeared(cv::Mat& picture, cv::Point2f shift) {
  const double length = cv::norm(shift);
  if (length < 3) return;
  const int side = 2 * int(std::ceil(length / 2)) + 1;
  cv::Mat kernel = cv::Mat::zeros(side, side, CV_32F);
  const cv::Point2f centre(float(side / 2), float(side / 2));
  cv::line(kernel, centre - shift * 0.5f, centre + shift * 0.5f, cv::Scalar(1), 1, cv::LINE_AA);
  kernel /= cv::sum(kernel)[0];
  cv::filter2D(picture, picture, -1, kernel, cv::Point(-1, -1), 0, cv::BORDER_REPLICATE);
}

cv::Point2f centreOf(const std::array<cv::Point2f, 4>& c) {
  return (c[0] + c[1] + c[2] + c[3]) * 0.25f;
}

float median(std::vector<float> values) {
  if (values.empty()) return 0;
  auto middle = values.begin() + values.size() / 2;
  std::nth_element(values.begin(), middle, values.end());
  return *middle;
}

}  // namespace

struct ImageRecognizer::Reference {
  cv::Mat image;                         // grey, longest side kReferenceSide
  std::vector<cv::Point2f> trackPoints;  // corners worth following, in reference pixels
};

struct ImageRecognizer::Track {
  TargetSighting seen;
  std::vector<cv::Point2f> referencePoints;
  std::vector<cv::Point2f> framePoints;
  int seeded = 0;
  cv::Point2f velocity;  // of the cover's centre over the last frame
};

ImageRecognizer::ImageRecognizer(const TargetDatabase& database)
    : ImageRecognizer(database, Options{}) {}

ImageRecognizer::ImageRecognizer(const TargetDatabase& database, Options options)
    : options_(options),
      orb_(cv::ORB::create(options.frameFeatures, 1.25f, 4, 31, 0, 2, cv::ORB::HARRIS_SCORE, 31,
                           12)),
      matcher_(cv::makePtr<cv::FlannBasedMatcher>(cv::makePtr<cv::flann::LshIndexParams>(8, 14, 0),
                                                  cv::makePtr<cv::flann::SearchParams>(32))) {
  cv::Mat descriptors;
  for (const auto& target : database.targets())
    prepare(target, descriptors);
  if (descriptors.empty()) return;
  matcher_->add(std::vector<cv::Mat>{descriptors});
  deterministic();
  matcher_->train();
}

ImageRecognizer::~ImageRecognizer() = default;

void ImageRecognizer::prepare(const TargetDatabase::Target& target, cv::Mat& descriptors) {
  const int index = int(references_.size());
  Reference reference;
  double f = double(kReferenceSide) / std::max(target.image.cols, target.image.rows);
  cv::resize(target.image, reference.image, cv::Size(), f, f, cv::INTER_AREA);
  std::vector<cv::Point2f> corners;
  cv::goodFeaturesToTrack(reference.image, corners, 200, 0.01, 10);
  cv::Rect2f inner(6, 6, reference.image.cols - 12, reference.image.rows - 12);
  for (const auto& p : corners)
    if (inner.contains(p)) reference.trackPoints.push_back(p);

  for (auto [scale, count] : kReferenceScales) {
    // Padded, so that ORB's border leaves the edges of a small copy their features.
    cv::Mat scaled, padded;
    cv::resize(reference.image, scaled, cv::Size(), scale, scale, cv::INTER_AREA);
    cv::copyMakeBorder(scaled, padded, kPadding, kPadding, kPadding, kPadding,
                       cv::BORDER_REPLICATE);
    auto orb = cv::ORB::create(count, 1.2f, 3, 31, 0, 2, cv::ORB::HARRIS_SCORE, 31, 10);
    std::vector<cv::KeyPoint> keypoints;
    cv::Mat found;
    orb->detectAndCompute(padded, cv::noArray(), keypoints, found);
    const cv::Rect2f inside(kPadding, kPadding, scaled.cols, scaled.rows);
    for (std::size_t k = 0; k < keypoints.size(); ++k) {
      if (!inside.contains(keypoints[k].pt)) continue;
      descriptorTarget_.push_back(index);
      descriptorPoint_.push_back((keypoints[k].pt - cv::Point2f(kPadding, kPadding)) *
                                 (1.0 / scale));
      descriptors.push_back(found.row(int(k)));
    }
  }
  references_.push_back(std::move(reference));
}

cv::Size ImageRecognizer::referenceSize(int target) const {
  return references_.at(std::size_t(target)).image.size();
}

bool ImageRecognizer::sawFarPage() const {
  return bestMatches_ >= kFarMatches && bestArea_ < kFarArea;
}

void ImageRecognizer::reset() {
  tracks_.clear();
  searchTurn_ = 0;
  zoomTurn_ = 0;
  previous_.clear();
  previousSize_ = cv::Size();
}

// The index and RANSAC draw from the thread's generator: seeded afresh, the same frames give the
// same sightings in every recogniser and on every run, whatever ran before on the thread.
void ImageRecognizer::deterministic() {
  cv::theRNG().state = kSeed;
}

double ImageRecognizer::workingScale(cv::Size frame) {
  if (frame.area() <= 0) return 1;
  const double scale = std::min(kMostEnlarged, std::sqrt(kWorkingPixels / frame.area()));
  return std::abs(scale - 1) < 0.05 ? 1 : scale;
}

cv::Mat ImageRecognizer::working(const cv::Mat& grey) const {
  const double scale = workingScale(grey.size());
  if (scale == 1) return grey;
  cv::Mat out;
  cv::resize(grey, out, cv::Size(), scale, scale, scale < 1 ? cv::INTER_AREA : cv::INTER_LINEAR);
  return out;
}

// From the working picture's pixels to the frame's.
TargetSighting ImageRecognizer::inFrame(TargetSighting seen, double scale) {
  if (scale == 1) return seen;
  const cv::Matx33d back(1 / scale, 0, 0, 0, 1 / scale, 0, 0, 0, 1);
  seen.homography = back * seen.homography;
  for (auto& corner : seen.corners)
    corner *= float(1 / scale);
  return seen;
}

std::vector<TargetSighting> ImageRecognizer::detect(const cv::Mat& frame) {
  deterministic();
  const double scale = workingScale(frame.size());
  std::vector<TargetSighting> seen;
  for (const Track& track :
       searchWhole(working(frame), std::vector<bool>(references_.size(), false), {}))
    seen.push_back(inFrame(track.seen, scale));
  return seen;
}

std::vector<TargetSighting> ImageRecognizer::process(const cv::Mat& frame) {
  deterministic();
  const double scale = workingScale(frame.size());
  const cv::Mat grey = working(frame);
  std::vector<TargetSighting> seen;
  std::vector<bool> skip(references_.size(), false);
  bool lostOne = false;
  if (previousSize_ != frame.size()) tracks_.clear();
  if (!tracks_.empty()) cv::buildOpticalFlowPyramid(grey, pyramid_, kFlowWindow, kFlowLevels);
  for (auto it = tracks_.begin(); it != tracks_.end();) {
    TargetSighting sighting;
    if (follow(*it, grey, sighting)) {
      seen.push_back(sighting);
      skip[std::size_t(sighting.target)] = true;
      ++it;
    } else {
      lostOne = true;
      it = tracks_.erase(it);
    }
  }
  bool due = tracks_.empty() || lostOne || frameIndex_ % options_.detectEvery == 0;
  if (due && int(tracks_.size()) < options_.maxTracked) {
    // With nothing followed, every other search looks at one part of the frame enlarged, for a
    // cover too far away to be found in the whole. While a cover is followed, the frame is
    // sharp enough for it, and the search for others stays a single one.
    const bool idle = tracks_.empty();
    const bool zoomed = idle && searchTurn_++ % 2 == 1;
    auto found = zoomed
                     ? searchPart(grey, zoomWindow(grey.size(), zoomTurn_++), kZoom, skip, tracks_)
                 : idle ? searchWhole(grey, skip, tracks_)
                        : search(grey, skip, tracks_);
    for (Track& track : found) {
      if (int(tracks_.size()) >= options_.maxTracked) break;
      seen.push_back(track.seen);
      tracks_.push_back(std::move(track));
    }
  }
  // The next frame follows from this one's pyramid.
  if (!tracks_.empty()) {
    if (pyramid_.empty()) cv::buildOpticalFlowPyramid(grey, pyramid_, kFlowWindow, kFlowLevels);
    std::swap(previous_, pyramid_);
  }
  pyramid_.clear();
  previousSize_ = frame.size();
  ++frameIndex_;
  for (auto& sighting : seen)
    sighting = inFrame(sighting, scale);
  return seen;
}

// The whole picture, then, when that finds nothing, the picture at half size: the smear of a
// shaking hand hides the fine detail that the half size does without.
std::vector<ImageRecognizer::Track> ImageRecognizer::searchWhole(const cv::Mat& grey,
                                                                 const std::vector<bool>& skip,
                                                                 const std::vector<Track>& held) {
  auto found = search(grey, skip, held);
  if (!found.empty() || std::min(grey.cols, grey.rows) < 4 * kMinHalfSide) return found;
  const int features = lastFeatures_, matches = bestMatches_;
  const double area = bestArea_;
  found = searchPart(grey, cv::Rect(0, 0, grey.cols, grey.rows), 0.5, skip, held);
  if (found.empty()) {
    lastFeatures_ = features;
    bestMatches_ = matches;
    bestArea_ = area;
  }
  return found;
}

// One part of the picture, resized by zoom; what is found there is told in the picture's pixels.
std::vector<ImageRecognizer::Track> ImageRecognizer::searchPart(const cv::Mat& grey, cv::Rect part,
                                                                double zoom,
                                                                const std::vector<bool>& skip,
                                                                const std::vector<Track>& held) {
  cv::Mat picture;
  cv::resize(grey(part), picture, cv::Size(), zoom, zoom,
             zoom > 1 ? cv::INTER_LINEAR : cv::INTER_AREA);
  auto found = searchPicture(
      picture, cv::Matx33d(1 / zoom, 0, part.x, 0, 1 / zoom, part.y, 0, 0, 1), skip, held);
  bestArea_ *= double(part.area()) / double(grey.size().area());
  return found;
}

// A picture made from the working one, back mapping its pixels to the working one's.
std::vector<ImageRecognizer::Track> ImageRecognizer::searchPicture(const cv::Mat& picture,
                                                                   const cv::Matx33d& back,
                                                                   const std::vector<bool>& skip,
                                                                   const std::vector<Track>& held) {
  auto found = search(picture, skip, {});
  for (Track& track : found) {
    track.seen.homography = back * track.seen.homography;
    track.seen.corners = project(track.seen.homography, referenceSize(track.seen.target));
    cv::perspectiveTransform(track.framePoints, track.framePoints, cv::Mat(back));
  }
  return withoutOverlaps(std::move(found), held);
}

cv::Rect ImageRecognizer::zoomWindow(cv::Size picture, int turn) {
  const int k = turn % (kZoomSteps * kZoomSteps);
  const int w = int(picture.width / kZoom), h = int(picture.height / kZoom);
  const int x = (k % kZoomSteps) * (picture.width - w) / (kZoomSteps - 1);
  const int y = (k / kZoomSteps) * (picture.height - h) / (kZoomSteps - 1);
  return {x, y, w, h};
}

std::vector<ImageRecognizer::Track> ImageRecognizer::search(const cv::Mat& grey,
                                                            const std::vector<bool>& skip,
                                                            const std::vector<Track>& held) {
  bestMatches_ = 0;
  bestArea_ = 0;
  std::vector<cv::KeyPoint> keypoints;
  cv::Mat descriptors;
  orb_->detectAndCompute(grey, cv::noArray(), keypoints, descriptors);
  lastFeatures_ = int(keypoints.size());
  if (descriptors.rows < kMinCandidateMatches || descriptorTarget_.empty()) return {};

  std::vector<std::vector<cv::DMatch>> knn;
  matcher_->knnMatch(descriptors, knn, 3);
  struct Pairs {
    std::vector<cv::Point2f> reference, frame;
  };
  std::vector<Pairs> pairs(references_.size());
  for (const auto& candidates : knn) {
    if (candidates.empty() || candidates[0].distance > kMaxDistance) continue;
    const cv::DMatch& best = candidates[0];
    int target = descriptorTarget_[std::size_t(best.trainIdx)];
    if (skip[std::size_t(target)]) continue;
    // The same printed point appears once per reference size: the ratio test compares with the
    // nearest descriptor of some other point.
    float second = 256;
    for (std::size_t j = 1; j < candidates.size(); ++j) {
      int other = descriptorTarget_[std::size_t(candidates[j].trainIdx)];
      cv::Point2f d = descriptorPoint_[std::size_t(candidates[j].trainIdx)] -
                      descriptorPoint_[std::size_t(best.trainIdx)];
      if (other != target || d.dot(d) > 36) {
        second = candidates[j].distance;
        break;
      }
    }
    if (best.distance >= kRatio * second) continue;
    pairs[std::size_t(target)].reference.push_back(descriptorPoint_[std::size_t(best.trainIdx)]);
    pairs[std::size_t(target)].frame.push_back(keypoints[std::size_t(best.queryIdx)].pt);
  }

  std::vector<int> order;
  for (int t = 0; t < int(pairs.size()); ++t)
    if (int(pairs[std::size_t(t)].frame.size()) >= kMinCandidateMatches) order.push_back(t);
  std::sort(order.begin(), order.end(), [&](int a, int b) {
    return pairs[std::size_t(a)].frame.size() > pairs[std::size_t(b)].frame.size();
  });
  if (!order.empty()) {
    const auto& top = pairs[std::size_t(order[0])].frame;
    bestMatches_ = int(top.size());
    bestArea_ = double(cv::boundingRect(top).area()) / grey.size().area();
  }

  std::vector<Track> found;
  for (std::size_t i = 0; i < order.size() && i < std::size_t(kCandidates); ++i) {
    const int target = order[i];
    const Pairs& p = pairs[std::size_t(target)];
    if (int(p.frame.size()) < options_.minInliers) break;
    cv::Mat mask;
    cv::Mat h = cv::findHomography(p.reference, p.frame, cv::RANSAC, 4.0, mask, 400, 0.995);
    if (h.empty() || cv::countNonZero(mask) < options_.minInliers) continue;
    const Reference& reference = references_[std::size_t(target)];
    Track track;
    track.seen.target = target;
    track.seen.homography = cv::Matx33d(h);
    if (!plausible(project(track.seen.homography, reference.image.size()), grey.size())) continue;
    if (!refine(reference, grey, track.seen.homography, track.referencePoints, track.framePoints,
                track.seen.score) ||
        track.seen.score < kMinLikeness)
      continue;
    track.seen.corners = project(track.seen.homography, reference.image.size());
    if (!plausible(track.seen.corners, grey.size())) continue;
    track.seen.agreement = agreement(reference.image, grey, track.seen.homography);
    if (track.seen.agreement < kMinAgreement) continue;
    track.seen.points = int(track.framePoints.size());
    track.seen.detected = true;
    track.seeded = track.seen.points;
    found.push_back(std::move(track));
  }
  return withoutOverlaps(std::move(found), held);
}

// Of covers found on the same spot, one is a look-alike matched by what the two have in
// common: the one already followed stays, otherwise the one with more agreeing points.
std::vector<ImageRecognizer::Track> ImageRecognizer::withoutOverlaps(
    std::vector<Track> found, const std::vector<Track>& held) {
  std::sort(found.begin(), found.end(),
            [](const Track& a, const Track& b) { return a.seen.points > b.seen.points; });
  std::vector<Track> kept;
  for (Track& candidate : found) {
    auto onTop = [&](const Track& other) {
      return overlap(candidate.seen.corners, other.seen.corners) > kMostOverlap;
    };
    if (std::any_of(held.begin(), held.end(), onTop) ||
        std::any_of(kept.begin(), kept.end(), onTop))
      continue;
    kept.push_back(std::move(candidate));
  }
  return kept;
}

// Warps the reference into the frame by the homography, matched to the frame's brightness and
// set into the frame's own surroundings, and lets optical flow pull its corners onto the
// frame's: the homography through the pulled points is sharper than the features' one.
bool ImageRecognizer::refine(const Reference& reference, const cv::Mat& grey,
                             cv::Matx33d& homography, std::vector<cv::Point2f>& referencePoints,
                             std::vector<cv::Point2f>& framePoints, double& score,
                             cv::Point2f smear) {
  auto corners = project(homography, reference.image.size());
  cv::Rect box = cv::boundingRect(std::vector<cv::Point2f>(corners.begin(), corners.end()));
  box = cv::Rect(box.x - 24, box.y - 24, box.width + 48, box.height + 48) &
        cv::Rect(0, 0, grey.cols, grey.rows);
  if (box.width < 16 || box.height < 16) return false;
  const cv::Matx33d shift(1, 0, -box.x, 0, 1, -box.y, 0, 0, 1);
  const cv::Matx33d local = shift * homography;

  std::vector<cv::Point2f> projected;
  cv::perspectiveTransform(reference.trackPoints, projected, cv::Mat(local));
  std::vector<cv::Point2f> from, start;
  const cv::Rect2f inside(4, 4, box.width - 8, box.height - 8);
  for (std::size_t i = 0; i < projected.size(); ++i) {
    if (!inside.contains(projected[i])) continue;
    from.push_back(reference.trackPoints[i]);
    start.push_back(projected[i]);
  }
  if (from.size() < 10) return false;

  cv::Mat frame = grey(box);
  cv::Mat warped, mask;
  cv::warpPerspective(reference.image, warped, cv::Mat(local), box.size(), cv::INTER_LINEAR);
  cv::warpPerspective(cv::Mat(reference.image.size(), CV_8U, cv::Scalar(255)), mask, cv::Mat(local),
                      box.size(), cv::INTER_NEAREST);
  cv::Scalar m1, s1, m2, s2;
  cv::meanStdDev(warped, m1, s1, mask);
  cv::meanStdDev(frame, m2, s2, mask);
  double gain = s2[0] / std::max(s1[0], 1.0);
  warped.convertTo(warped, -1, gain, m2[0] - gain * m1[0]);
  smeared(warped, smear);
  frame.copyTo(warped, ~mask);

  std::vector<cv::Point2f> pulled, back;
  std::vector<uchar> ok, okBack;
  std::vector<float> error;
  cv::calcOpticalFlowPyrLK(warped, frame, start, pulled, ok, error, kFlowWindow, kFlowLevels);
  cv::calcOpticalFlowPyrLK(frame, warped, pulled, back, okBack, error, kFlowWindow, kFlowLevels);
  std::vector<cv::Point2f> ref, moved;
  for (std::size_t i = 0; i < start.size(); ++i) {
    cv::Point2f d = back[i] - start[i];
    if (!ok[i] || !okBack[i] || d.dot(d) > 1.0f) continue;
    ref.push_back(from[i]);
    moved.push_back(pulled[i] + cv::Point2f(float(box.x), float(box.y)));
  }
  if (ref.size() < 10) return false;
  score = similarity(warped, frame, mask);
  cv::Mat inliers;
  cv::Mat h = cv::findHomography(ref, moved, cv::RANSAC, 2.5, inliers, 500, 0.995);
  if (h.empty() || cv::countNonZero(inliers) < 10) return false;
  homography = cv::Matx33d(h);
  referencePoints.clear();
  framePoints.clear();
  for (int k = 0; k < inliers.rows; ++k) {
    if (!inliers.at<uchar>(k)) continue;
    referencePoints.push_back(ref[std::size_t(k)]);
    framePoints.push_back(moved[std::size_t(k)]);
  }
  return true;
}

bool ImageRecognizer::follow(Track& track, const cv::Mat& grey, TargetSighting& seen) {
  if (track.framePoints.empty()) return false;
  std::vector<cv::Point2f> next, back;
  std::vector<uchar> ok, okBack;
  std::vector<float> error;
  cv::calcOpticalFlowPyrLK(previous_, pyramid_, track.framePoints, next, ok, error, kFlowWindow,
                           kFlowLevels);
  cv::calcOpticalFlowPyrLK(pyramid_, previous_, next, back, okBack, error, kFlowWindow,
                           kFlowLevels);
  const cv::Rect2f inside(2, 2, grey.cols - 4, grey.rows - 4);
  std::vector<cv::Point2f> ref, moved;
  std::vector<float> motion;
  for (std::size_t i = 0; i < next.size(); ++i) {
    cv::Point2f d = back[i] - track.framePoints[i];
    if (!ok[i] || !okBack[i] || d.dot(d) > 1.0f || !inside.contains(next[i])) continue;
    ref.push_back(track.referencePoints[i]);
    moved.push_back(next[i]);
    motion.push_back(float(cv::norm(next[i] - track.framePoints[i])));
  }
  if (ref.size() < 8) return recover(track, grey, seen);
  cv::Mat inliers;
  cv::Mat h = cv::findHomography(ref, moved, cv::RANSAC, 3.0, inliers, 500, 0.995);
  if (h.empty() || cv::countNonZero(inliers) < 8) return recover(track, grey, seen);
  const Reference& reference = references_[std::size_t(track.seen.target)];
  cv::Matx33d homography(h);
  if (!plausible(project(homography, reference.image.size()), grey.size()))
    return recover(track, grey, seen);

  track.referencePoints.clear();
  track.framePoints.clear();
  for (int k = 0; k < inliers.rows; ++k) {
    if (!inliers.at<uchar>(k)) continue;
    track.referencePoints.push_back(ref[std::size_t(k)]);
    track.framePoints.push_back(moved[std::size_t(k)]);
  }
  if (int(track.framePoints.size()) < std::max(12, track.seeded / 2)) {
    std::vector<cv::Point2f> r, f;
    if (refine(reference, grey, homography, r, f, track.seen.score) ||
        refine(reference, grey, homography, r, f, track.seen.score, track.velocity)) {
      track.referencePoints = std::move(r);
      track.framePoints = std::move(f);
      track.seeded = int(track.framePoints.size());
    }
  }
  const auto corners = project(homography, reference.image.size());
  track.velocity = centreOf(corners) - centreOf(track.seen.corners);
  track.seen.homography = homography;
  track.seen.corners = corners;
  track.seen.points = int(track.framePoints.size());
  track.seen.detected = false;
  track.seen.motion = median(std::move(motion));
  seen = track.seen;
  return true;
}

// Flow loses a page that a shake smears: it is looked for where its last motion would have
// taken it, against the reference smeared by about that motion, so that the track holds through
// frames that the search cannot see through. A page that stood still was covered, not shaken.
bool ImageRecognizer::recover(Track& track, const cv::Mat& grey, TargetSighting& seen) {
  const cv::Point2f v = track.velocity;
  if (v.dot(v) < 9) return false;
  const Reference& reference = references_[std::size_t(track.seen.target)];
  cv::Matx33d homography = cv::Matx33d(1, 0, v.x, 0, 1, v.y, 0, 0, 1) * track.seen.homography;
  std::vector<cv::Point2f> r, f;
  double score = 0;
  if (!refine(reference, grey, homography, r, f, score, v) || score < kMinLikeness) return false;
  const auto corners = project(homography, reference.image.size());
  if (!plausible(corners, grey.size())) return false;
  track.velocity = centreOf(corners) - centreOf(track.seen.corners);
  track.referencePoints = std::move(r);
  track.framePoints = std::move(f);
  track.seeded = int(track.framePoints.size());
  track.seen.homography = homography;
  track.seen.corners = corners;
  track.seen.points = track.seeded;
  track.seen.detected = false;
  track.seen.motion = float(cv::norm(v));
  track.seen.score = score;
  seen = track.seen;
  return true;
}

}  // namespace tracking
