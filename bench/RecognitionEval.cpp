// Recognition figures over an evaluation set made by tools/make-eval-set.py: recall (overall and
// for small covers), false positives on negatives, corner error, time per frame, and on the
// videos how many frames the recogniser needs to find a cover that came into view and to let go
// of one that left. Usage: recognition_eval EVAL-DIR [ASSETS-DIR]
#include <nlohmann/json.hpp>
#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>
#include <opencv2/videoio.hpp>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "platform/engine/Resources.h"
#include "platform/tracking/ImageRecognizer.h"
#include "platform/tracking/TargetDatabase.h"

namespace {

// CPU time of this thread: the figure that matters on a shared machine, where wall time also
// counts the other programs.
struct Clock {
  using duration = std::chrono::nanoseconds;
  using time_point = std::chrono::time_point<Clock, duration>;
  static time_point now() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return time_point(duration(std::int64_t(t.tv_sec) * 1000000000 + t.tv_nsec));
  }
};

double percentile(std::vector<double> values, double p) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  return values[std::min(values.size() - 1, std::size_t(p * double(values.size())))];
}

double ms(Clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

nlohmann::json readJson(const std::string& file) {
  std::ifstream in(file);
  return nlohmann::json::parse(in);
}

struct Totals {
  int positives = 0, found = 0, small = 0, smallFound = 0, wrong = 0;
  int negatives = 0, falsePositives = 0;
  std::vector<double> cornerErrors, detectMs, scores;
};

void frames(const std::string& dir, tracking::ImageRecognizer& recognizer,
            const std::vector<std::string>& names, Totals& totals) {
  for (const auto& label : readJson(dir + "/labels.json")) {
    cv::Mat grey = cv::imread(dir + "/" + label["file"].get<std::string>(), cv::IMREAD_GRAYSCALE);
    auto start = Clock::now();
    auto seen = recognizer.detect(grey);
    totals.detectMs.push_back(ms(Clock::now() - start));
    if (label["target"].is_null()) {
      ++totals.negatives;
      if (!seen.empty()) ++totals.falsePositives;
      for (const auto& s : seen)
        std::printf("false positive %s score %.3f points %d\n",
                    names[std::size_t(s.target)].c_str(), s.score, s.points);
      continue;
    }
    const std::string truth = label["target"];
    const bool small = label["scale"].get<double>() < 0.4;
    ++totals.positives;
    totals.small += small;
    bool right = false;
    for (const auto& s : seen) {
      if (names[std::size_t(s.target)] != truth) {
        ++totals.wrong;
        continue;
      }
      right = true;
      totals.scores.push_back(s.score);
      for (int c = 0; c < 4; ++c) {
        cv::Point2f t(label["corners"][c][0].get<float>(), label["corners"][c][1].get<float>());
        totals.cornerErrors.push_back(cv::norm(s.corners[std::size_t(c)] - t));
      }
    }
    totals.found += right;
    if (!right && std::getenv("EVAL_MISSES"))
      std::printf("missed %s (%s, scale %.2f): %d features, best candidate %d matches\n",
                  label["file"].get<std::string>().c_str(), truth.c_str(),
                  label["scale"].get<double>(), recognizer.lastFeatureCount(),
                  recognizer.bestCandidateMatches());
    totals.smallFound += right && small;
  }
}

struct VideoTotals {
  std::vector<double> foundAfter, lostAfterLeaving, lostAfterGone, trackMs;
  int missed = 0;
};

void videos(const std::string& dir, tracking::ImageRecognizer& recognizer,
            const std::vector<std::string>& names, VideoTotals& totals) {
  const nlohmann::json all = readJson(dir + "/videos.json");
  for (const auto& [key, video] : all.items()) {
    recognizer.reset();
    cv::VideoCapture capture(dir + "/videos/" + key + ".mp4");
    const auto& records = video["frames"];
    int firstInView = -1, lastInView = -1, firstGone = -1, firstFound = -1, lostAt = -1;
    for (int k = 0; k < int(records.size()); ++k) {
      bool inView = records[std::size_t(k)]["inView"];
      bool partly = records[std::size_t(k)]["partlyInView"];
      if (inView && firstInView < 0) firstInView = k;
      if (inView) lastInView = k;
      if (!partly && lastInView >= 0 && firstGone < 0) firstGone = k;
    }
    cv::Mat frame, grey;
    for (int k = 0; capture.read(frame); ++k) {
      cv::cvtColor(frame, grey, cv::COLOR_BGR2GRAY);
      auto start = Clock::now();
      auto seen = recognizer.process(grey);
      auto took = ms(Clock::now() - start);
      bool has = std::any_of(seen.begin(), seen.end(), [&](const auto& s) {
        return names[std::size_t(s.target)] == video["target"].get<std::string>();
      });
      if (has && !seen.front().detected) totals.trackMs.push_back(took);
      if (has && firstFound < 0) firstFound = k;
      if (!has && firstFound >= 0 && lostAt < 0 && k > firstInView) lostAt = k;
    }
    if (firstFound < 0) {
      ++totals.missed;
      continue;
    }
    totals.foundAfter.push_back(std::max(0, firstFound - firstInView));
    if (lostAt >= 0) {
      totals.lostAfterLeaving.push_back(lostAt - lastInView - 1);
      if (firstGone >= 0) totals.lostAfterGone.push_back(lostAt - firstGone);
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: recognition_eval EVAL-DIR [ASSETS-DIR]\n");
    return 2;
  }
  cv::setNumThreads(1);
  std::setvbuf(stdout, nullptr, _IONBF, 0);
  const std::string dir = argv[1];
  engine::Resources resources;
  resources.setRoot(argc > 2 ? argv[2] : SAUDE_SOURCE_DIR "/assets");
  auto database = tracking::TargetDatabase::load(resources);
  if (!database) {
    std::fprintf(stderr, "%s\n", database.error().message.c_str());
    return 1;
  }
  std::vector<std::string> names;
  for (const auto& t : database->targets())
    names.push_back(t.name);
  auto start = Clock::now();
  tracking::ImageRecognizer recognizer(*database);
  std::printf("reference features of %zu targets: %.0f ms\n", names.size(),
              ms(Clock::now() - start));

  Totals t;
  frames(dir, recognizer, names, t);
  std::printf("recall: %.1f %% (%d of %d)\n", 100.0 * t.found / std::max(1, t.positives), t.found,
              t.positives);
  std::printf("recall below 0.4 of the frame height: %.1f %% (%d of %d)\n",
              100.0 * t.smallFound / std::max(1, t.small), t.smallFound, t.small);
  std::printf("wrong target on positives: %d\n", t.wrong);
  std::printf("false positives: %d of %d negatives\n", t.falsePositives, t.negatives);
  std::printf("corner error: median %.2f px, p95 %.2f px\n", percentile(t.cornerErrors, 0.5),
              percentile(t.cornerErrors, 0.95));
  std::printf("scores of right finds: p1 %.3f p5 %.3f median %.3f\n", percentile(t.scores, 0.01),
              percentile(t.scores, 0.05), percentile(t.scores, 0.5));
  std::printf("detection against all targets: median %.1f ms, p95 %.1f ms\n",
              percentile(t.detectMs, 0.5), percentile(t.detectMs, 0.95));

  VideoTotals v;
  videos(dir, recognizer, names, v);
  std::printf("videos: %zu found, %d never found\n", v.foundAfter.size(), v.missed);
  std::printf("found after coming fully into view: max %.0f frames\n",
              percentile(v.foundAfter, 1.0));
  std::printf("lost after leaving full view: max %.0f frames; after leaving entirely: max %.0f\n",
              percentile(v.lostAfterLeaving, 1.0), percentile(v.lostAfterGone, 1.0));
  std::printf("tracking: median %.1f ms, p95 %.1f ms\n", percentile(v.trackMs, 0.5),
              percentile(v.trackMs, 0.95));
  return 0;
}
