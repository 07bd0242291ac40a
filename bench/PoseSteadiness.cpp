// How steadily and how closely content follows a page, on videos whose true pose is known
// (tools/make-pose-videos.py): on the still cover, the RMS distance of the content's corners
// from their mean place; on the cover sliding at 200 px/s, how far the content's centre trails
// the cover's, in frames. Both for the measured pose as it is and for the smoothed one that the
// app shows. Not a Google Benchmark program: it reports accuracy, not time.
// Usage: pose_steadiness VIDEO-DIR [MIN-CUTOFF BETA SPEED-CUTOFF]: the position filter's
// settings to try in place of the app's.
#include <nlohmann/json.hpp>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#include <opencv2/videoio.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/Math.h"
#include "platform/engine/Resources.h"
#include "platform/tracking/CameraIntrinsics.h"
#include "platform/tracking/ImageRecognizer.h"
#include "platform/tracking/PoseSmoother.h"
#include "platform/tracking/TargetDatabase.h"

namespace {

struct Video {
  nlohmann::json truth;
  std::vector<cv::Mat> frames;
};

Video load(const std::string& dir, const std::string& name) {
  Video video;
  std::ifstream(dir + "/" + name + ".json") >> video.truth;
  cv::VideoCapture capture(dir + "/" + name + ".mp4");
  for (cv::Mat picture; capture.read(picture);) {
    cv::Mat grey;
    cv::cvtColor(picture, grey, cv::COLOR_BGR2GRAY);
    video.frames.push_back(grey);
  }
  return video;
}

struct Seen {
  tracking::Pose measured;
  tracking::Pose smoothed;
};

// The pose in every frame, measured and smoothed, as the app computes them; nothing in the
// frames where the cover is not found.
std::vector<std::optional<Seen>> poses(const tracking::TargetDatabase& database, const Video& video,
                                       const tracking::PoseSmoother::Settings& settings) {
  tracking::ImageRecognizer recognizer(database);
  const cv::Size size(video.truth["size"][0], video.truth["size"][1]);
  tracking::CameraIntrinsics camera(size, video.truth["horizontalFieldOfView"].get<double>());
  tracking::PoseSmoother smoother(settings);
  const double fps = video.truth["fps"];
  std::vector<std::optional<Seen>> out;
  for (std::size_t k = 0; k < video.frames.size(); ++k) {
    std::optional<Seen> seen;
    for (const auto& sighting : recognizer.process(video.frames[k])) {
      const auto& target = database.targets()[std::size_t(sighting.target)];
      if (target.name != video.truth["target"]) continue;
      auto page =
          camera.pose(sighting.corners, cv::Size2f(recognizer.referenceSize(sighting.target)),
                      target.widthMetres);
      tracking::Pose measured{
          {float(page.position[0]), float(page.position[1]), float(page.position[2])},
          {float(page.euler[0]), float(page.euler[1]), float(page.euler[2])}};
      seen = Seen{measured, smoother.smooth(measured, double(k) / fps)};
    }
    if (!seen) smoother.reset();
    out.push_back(seen);
  }
  return out;
}

// A point of the page (metres, its own axes) on the picture.
cv::Point2d project(const tracking::Pose& pose, engine::Vector3 local, double focal,
                    cv::Size size) {
  const engine::Vector3 turned = engine::Matrix3::fromEuler(pose.euler) * local;
  const double x = turned.x + pose.position.x;
  const double y = turned.y + pose.position.y;
  const double z = turned.z + pose.position.z;
  return {size.width / 2.0 + focal * x / z, size.height / 2.0 - focal * y / z};
}

struct Jitter {
  double measured = 0;
  double smoothed = 0;
  int frames = 0;
};

// The content's corners are the page's: content is laid out to the page's size.
Jitter jitter(const Video& video, const std::vector<std::optional<Seen>>& seen, double focal) {
  const cv::Size size(video.truth["size"][0], video.truth["size"][1]);
  const float w = video.truth["width"].get<float>() / 2;
  const float h = w / video.truth["aspect"].get<float>();
  const std::array<engine::Vector3, 4> corners{{{-w, h, 0}, {w, h, 0}, {w, -h, 0}, {-w, -h, 0}}};
  auto rms = [&](bool smoothed) {
    // Past the first second, once the filter has settled.
    std::vector<std::array<cv::Point2d, 4>> points;
    for (std::size_t k = std::size_t(video.truth["fps"].get<int>()); k < seen.size(); ++k) {
      if (!seen[k]) continue;
      std::array<cv::Point2d, 4> p;
      for (std::size_t c = 0; c < 4; ++c)
        p[c] = project(smoothed ? seen[k]->smoothed : seen[k]->measured, corners[c], focal, size);
      points.push_back(p);
    }
    double sum = 0;
    for (std::size_t c = 0; c < 4; ++c) {
      cv::Point2d mean;
      for (const auto& p : points)
        mean += p[c] / double(points.size());
      for (const auto& p : points) {
        const cv::Point2d d = p[c] - mean;
        sum += d.dot(d);
      }
    }
    return std::make_pair(std::sqrt(sum / double(4 * points.size())), int(points.size()));
  };
  Jitter out;
  out.measured = rms(false).first;
  auto [smoothed, frames] = rms(true);
  out.smoothed = smoothed;
  out.frames = frames;
  return out;
}

struct Lag {
  double meanMeasured = 0;
  double meanSmoothed = 0;
  double worstSmoothed = 0;
  int frames = 0;
};

// The content's centre behind the cover's true centre, along the motion, in frames of motion.
Lag lag(const Video& video, const std::vector<std::optional<Seen>>& seen, double focal) {
  const cv::Size size(video.truth["size"][0], video.truth["size"][1]);
  const double perFrame = 200.0 / video.truth["fps"].get<double>();
  Lag out;
  // Past the first half second, while the cover slides at its steady speed and is in view.
  for (std::size_t k = std::size_t(video.truth["fps"].get<int>() / 2); k < seen.size(); ++k) {
    const auto& truth = video.truth["frames"][k];
    if (!seen[k] || !truth["inView"].get<bool>()) continue;
    const auto& c = truth["corners"];
    double trueX = 0;
    for (int i = 0; i < 4; ++i)
      trueX += c[i][0].get<double>() / 4;
    const double measured = (trueX - project(seen[k]->measured, {}, focal, size).x) / perFrame;
    const double smoothed = (trueX - project(seen[k]->smoothed, {}, focal, size).x) / perFrame;
    out.meanMeasured += measured;
    out.meanSmoothed += smoothed;
    out.worstSmoothed = std::max(out.worstSmoothed, smoothed);
    ++out.frames;
  }
  if (out.frames) {
    out.meanMeasured /= out.frames;
    out.meanSmoothed /= out.frames;
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: pose_steadiness VIDEO-DIR [MIN-CUTOFF BETA SPEED-CUTOFF]\n");
    return 2;
  }
  cv::setNumThreads(1);
  engine::Resources resources;
  resources.setRoot(std::string(SAUDE_SOURCE_DIR) + "/assets");
  tracking::PoseSmoother::Settings settings;
  if (argc == 5) settings.position = {std::atof(argv[2]), std::atof(argv[3]), std::atof(argv[4])};
  auto database = tracking::TargetDatabase::load(resources);
  if (!database) {
    std::fprintf(stderr, "%s\n", database.error().message.c_str());
    return 1;
  }
  const Video still = load(argv[1], "still");
  const Video moving = load(argv[1], "moving");
  if (still.frames.empty() || moving.frames.empty()) {
    std::fprintf(stderr, "no still.mp4 or moving.mp4 in %s\n", argv[1]);
    return 1;
  }
  const double focal = still.truth["size"][0].get<double>() / 2 /
                       std::tan(still.truth["horizontalFieldOfView"].get<double>() * CV_PI / 360);
  const Jitter j = jitter(still, poses(*database, still, settings), focal);
  const Lag l = lag(moving, poses(*database, moving, settings), focal);
  std::printf("still cover, corner jitter (px RMS, %d frames): measured %.3f, smoothed %.3f\n",
              j.frames, j.measured, j.smoothed);
  std::printf(
      "cover at 200 px/s, centre lag (frames, %d frames): measured %.3f, smoothed %.3f "
      "(worst %.3f)\n",
      l.frames, l.meanMeasured, l.meanSmoothed, l.worstSmoothed);
  return 0;
}
