// Recognition figures over an evaluation set made by tools/make-eval-set.py, each printed beside
// the figure it should reach: recall per condition (blur, distance, tilt, frame size, covers
// filling the frame, sister covers meeting, partly out of view, under a hand), false positives
// on negatives, corner error, time per frame; on the sliding videos how many frames the
// recogniser needs to find a cover that came into view and to let go of one that left; on the
// hand-held videos how often the statuses change beyond the cover's entries and exits, what an
// occlusion is called and whether tracking holds through a shake; on the far videos when the
// "too far" hint comes. Usage: recognition_eval EVAL-DIR [ASSETS-DIR]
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
#include "platform/tracking/CameraTracking.h"
#include "platform/tracking/FrameQuality.h"
#include "platform/tracking/ImageRecognizer.h"
#include "platform/tracking/TargetDatabase.h"
#include "platform/tracking/TargetStatusTracker.h"

namespace {

using tracking::TrackingStatus;
using tracking::TrackingStatusInfo;

// CPU time of this thread: the figure that matters on a shared machine, where wall time also
// counts the other programs.
struct Clock {
  using duration = std::chrono::nanoseconds;
  using time_point = std::chrono::time_point<Clock, duration>;
  // Folds seconds and nanoseconds into one 64-bit count: 2 s and 5 ns give 2000000005. The cast
  // comes before the product, so the multiplication is done in 64 bits whatever the width of
  // tv_sec. Work done on other threads is not counted, which is why main() sets OpenCV to one
  // thread.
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

// Keeps the fraction: 1500000 ns becomes 1.5.
double ms(Clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

// A whole of 0 is taken as 1, so 0 of 0 prints as 0 % instead of dividing by zero.
double percent(int part, int whole) {
  return 100.0 * part / std::max(1, whole);
}

// parse throws on anything that is not JSON, an unreadable file included. No caller here catches
// it, so the run ends there.
nlohmann::json readJson(const std::string& file) {
  std::ifstream in(file);
  return nlohmann::json::parse(in);
}

// Keeps the order of the label's corners, which positive() relies on when it pairs them one by one
// with a sighting's corners.
std::vector<cv::Point2f> cornersOf(const nlohmann::json& corners) {
  std::vector<cv::Point2f> out;
  for (const auto& c : corners)
    out.emplace_back(c[0].get<float>(), c[1].get<float>());
  return out;
}

cv::Point2f centreOf(const std::array<cv::Point2f, 4>& c) {
  return (c[0] + c[1] + c[2] + c[3]) * 0.25f;
}

// Without distances the test yields 1 inside, 0 on the edge and -1 outside, so a point on the edge
// counts as inside.
bool inside(const std::vector<cv::Point2f>& quad, cv::Point2f p) {
  return cv::pointPolygonTest(quad, p, false) >= 0;
}

// Counts for one kind of labelled frame. found rises at most once a frame, while wrong counts
// reports and can exceed frames. blurredHints covers missed frames only, and foundStill is filled
// only for the "height" kinds.
struct Condition {
  int frames = 0, found = 0, wrong = 0, blurredHints = 0, misses = 0, foundStill = 0;
  // Starts at the top so that std::min can only lower it; a condition without a right find still
  // prints 1.00.
  double lowestAgreement = 1;
};

// The map sorts its keys by name, so order keeps the kinds as they first appeared in the labels,
// for printing. The vectors hold one entry per measurement and are summed up by percentile() at
// the end.
struct Totals {
  std::map<std::string, Condition> conditions;
  std::vector<std::string> order;
  int negatives = 0, falsePositives = 0, negativesFar = 0, negativesBlurred = 0;
  int sharpCalledBlurred = 0, sharpFrames = 0;
  std::vector<double> cornerErrors, detectMs, scores, agreements;
};

// A reported target is right when it is the labelled cover and lies on it, or is the labelled
// sister and lies on that one; any other report is a confusion.
void positive(const nlohmann::json& label, const std::vector<tracking::TargetSighting>& seen,
              const std::vector<std::string>& names, Condition& condition, Totals& totals) {
  const std::string truth = label["target"];
  const auto quad = cornersOf(label["corners"]);
  // Stays empty when the label has no sister, and the test below then counts every report other
  // than a right one as a confusion.
  std::string sister;
  std::vector<cv::Point2f> sisterQuad;
  if (label.contains("sister")) {
    sister = label["sister"]["target"];
    sisterQuad = cornersOf(label["sister"]["corners"]);
  }
  // A flag rather than a count: two right reports in one frame still make one find.
  bool right = false;
  for (const auto& s : seen) {
    const std::string& name = names[std::size_t(s.target)];
    const cv::Point2f centre = centreOf(s.corners);
    if (name == truth && inside(quad, centre)) {
      right = true;
      totals.scores.push_back(s.score);
      totals.agreements.push_back(s.agreement);
      condition.lowestAgreement = std::min(condition.lowestAgreement, s.agreement);
      // Corner error is gathered from the mixed frames only, four distances per right sighting,
      // each in pixels.
      if (label["condition"] == "mixed")
        for (std::size_t c = 0; c < 4; ++c)
          totals.cornerErrors.push_back(cv::norm(s.corners[c] - quad[c]));
    } else if (sister.empty() || name != sister || !inside(sisterQuad, centre)) {
      // The labelled cover reported in the wrong place ends up here too. A sister found in her own
      // place is neither a find nor a confusion.
      ++condition.wrong;
      std::printf("confusion in %s: %s reported (%d points), the cover is %s\n",
                  label["file"].get<std::string>().c_str(), name.c_str(), s.points, truth.c_str());
    }
  }
  condition.found += right;
}

// The frame as a still video: whether process() finds the cover within the frames that the
// far-cover search needs to look at every part of the frame once.
constexpr int kStillFrames = 20;

// Feeds the same picture to process() up to kStillFrames times and stops at the first sighting of
// the labelled cover. Only the name is compared, not the place.
bool foundInStillView(const nlohmann::json& label, const cv::Mat& grey,
                      tracking::ImageRecognizer& recognizer,
                      const std::vector<std::string>& names) {
  recognizer.reset();
  for (int k = 0; k < kStillFrames; ++k)
    for (const auto& s : recognizer.process(grey))
      if (names[std::size_t(s.target)] == label["target"]) return true;
  return false;
}

void frames(const std::string& dir, tracking::ImageRecognizer& recognizer,
            const std::vector<std::string>& names, Totals& totals) {
  // EVAL_ONLY=TEXT: only the frames of conditions that contain TEXT ("negative" for negatives).
  const char* only = std::getenv("EVAL_ONLY");
  // The loop itself holds the returned document, so each label reference stays valid until the
  // loop ends.
  for (const auto& label : readJson(dir + "/labels.json")) {
    // A null target marks a negative; a positive without a condition counts as mixed.
    const std::string kind =
        label["target"].is_null() ? "negative" : label.value("condition", "mixed");
    // A plain substring test: "blur" selects every kind with that text in its name. If it leaves
    // out the mixed frames, the reach that the frame and fill kinds borrow from them prints as 0.0
    // %.
    if (only && kind.find(only) == std::string::npos) continue;
    cv::Mat grey = cv::imread(dir + "/" + label["file"].get<std::string>(), cv::IMREAD_GRAYSCALE);
    // Reading the picture is kept out of the measured time; only detect() is inside it.
    auto start = Clock::now();
    auto seen = recognizer.detect(grey);
    const double took = ms(Clock::now() - start);
    // Other frame sizes are still judged, but their times would not be comparable with the limit
    // printed for 640x480.
    if (grey.size() == cv::Size(640, 480)) totals.detectMs.push_back(took);
    if (label["target"].is_null()) {
      ++totals.negatives;
      // Counts frames, not reports: a negative with two false sightings adds one here and prints
      // two lines below.
      if (!seen.empty()) ++totals.falsePositives;
      // At least 5 matches within less than 3 % of the frame counts as a far page. The condition
      // adds 0 or 1.
      totals.negativesFar +=
          recognizer.bestCandidateMatches() >= 5 && recognizer.bestCandidateArea() < 0.03;
      totals.negativesBlurred += tracking::FrameQuality::measure(grey).blurred();
      for (const auto& s : seen)
        std::printf("false positive in %s: %s score %.3f agreement %.2f points %d\n",
                    label["file"].get<std::string>().c_str(), names[std::size_t(s.target)].c_str(),
                    s.score, s.agreement, s.points);
      // Negatives have no recall, so they must not reach the per-condition counts below.
      continue;
    }
    // Has to come before the operator[] below, which creates the entry and would make every kind
    // look already known.
    if (!totals.conditions.count(kind)) totals.order.push_back(kind);
    Condition& condition = totals.conditions[kind];
    ++condition.frames;
    // positive() raises found by at most one, so an unchanged value afterwards means that this
    // frame was missed.
    const int before = condition.found;
    positive(label, seen, names, condition, totals);
    // rfind from position 0 is a prefix test, here and in the functions below.
    if (kind.rfind("height", 0) == 0)
      condition.foundStill += foundInStillView(label, grey, recognizer, names);
    const bool blurred = tracking::FrameQuality::measure(grey).blurred();
    // The mixed frames serve as the sharp ones: calling one blurred is counted as a wrong hint,
    // whether or not the cover was found.
    if (kind == "mixed") {
      ++totals.sharpFrames;
      totals.sharpCalledBlurred += blurred;
    }
    if (condition.found == before) {
      ++condition.misses;
      condition.blurredHints += blurred;
      // Any value switches this on, since only the variable's presence is tested.
      if (std::getenv("EVAL_MISSES"))
        std::printf("missed %s (%s, %s, scale %.2f): %d features, best candidate %d matches\n",
                    label["file"].get<std::string>().c_str(),
                    label["target"].get<std::string>().c_str(), kind.c_str(),
                    label["scale"].get<double>(), recognizer.lastFeatureCount(),
                    recognizer.bestCandidateMatches());
    }
  }
}

// What each condition should reach: a recall in per cent, or (negative) no confusion at all.
std::string reachOf(const std::string& kind, double mixed) {
  if (kind == "height 10-15 %") return "reach >= 95 %";
  if (kind == "tilt 55°") return "reach >= 90 %";
  if (kind == "tilt 60°") return "reach >= 70 %";
  if (kind.rfind("blur", 0) == 0) return "reach >= 85 % over 8-20 px";
  // These kinds have no fixed figure: their target is the recall just measured on the mixed
  // frames, so 96.5 there prints as "as at 640x480, 96.5 %".
  if (kind.rfind("frame", 0) == 0 || kind.rfind("fill", 0) == 0) {
    char text[64];
    std::snprintf(text, sizeof text, "reach: as at 640x480, %.1f %%", mixed);
    return text;
  }
  if (kind == "height 5-10 %") return "below the reach: the \"too far\" hint instead";
  if (kind == "sisters meeting" || kind == "part out of view") return "reach: no confusion";
  // Kinds without a target, mixed among them, end their line after the semicolon.
  return "";
}

void printConditions(const Totals& t) {
  // The count is checked first because at() throws on a missing kind, which happens when EVAL_ONLY
  // leaves the mixed frames out.
  const double mixed = t.conditions.count("mixed") ? percent(t.conditions.at("mixed").found,
                                                             t.conditions.at("mixed").frames)
                                                   : 0;
  // Blur is judged over all its kinds pooled, not by averaging their percentages: 10 of 10 and 10
  // of 30 make 20 of 40, or 50 %, not 66.7 %.
  int blurFrames = 0, blurFound = 0;
  for (const auto& kind : t.order) {
    const Condition& c = t.conditions.at(kind);
    std::printf("%-24s recall %5.1f %% (%d of %d), confusions %d, agreement >= %.2f; %s\n",
                kind.c_str(), percent(c.found, c.frames), c.found, c.frames, c.wrong,
                c.lowestAgreement, reachOf(kind, mixed).c_str());
    if (kind.rfind("height", 0) == 0)
      std::printf("%-24s found in a still view within %d frames: %5.1f %% (%d of %d)\n", "",
                  kStillFrames, percent(c.foundStill, c.frames), c.foundStill, c.frames);
    if (kind.rfind("blur", 0) == 0) {
      blurFrames += c.frames;
      blurFound += c.found;
      std::printf("%-24s \"blurred\" on %d of its %d misses\n", "", c.blurredHints, c.misses);
    }
  }
  if (blurFrames)
    std::printf("blur 8-20 px overall     recall %5.1f %% (%d of %d); reach >= 85 %%\n",
                percent(blurFound, blurFrames), blurFound, blurFrames);
  std::printf("\"blurred\" on sharp mixed frames: %d of %d\n", t.sharpCalledBlurred, t.sharpFrames);
}

// Three groups of videos share this. The first two lines come from slide(), the held, occluded and
// shaken counts from held(), where far videos also add to the occluded and shaken ones, and the
// last two lines are for far videos alone. Delays are in frames, except tooFarAfter, which is in
// seconds; trackMs is in milliseconds.
struct VideoTotals {
  std::vector<double> foundAfter, lostAfterLeaving, lostAfterGone, trackMs;
  int missed = 0;
  int heldFrames = 0, heldReports = 0, heldAllowed = 0;
  int occludedFrames = 0, occludedAsMotion = 0, shakenFrames = 0, shakenHeld = 0;
  std::vector<double> tooFarAfter;
  int farNeverHinted = 0, farFound = 0;
};

bool hasTarget(const std::vector<tracking::TargetSighting>& seen,
               const std::vector<std::string>& names, const std::string& target) {
  // The name alone decides; where the cover was reported is not checked here.
  return std::any_of(seen.begin(), seen.end(),
                     [&](const auto& s) { return names[std::size_t(s.target)] == target; });
}

void slide(const nlohmann::json& video, cv::VideoCapture& capture,
           tracking::ImageRecognizer& recognizer, const std::vector<std::string>& names,
           VideoTotals& totals) {
  // Works in two passes: the records give the frames where the cover truly comes and goes, then
  // the video shows when the recogniser notices. Both passes count from 0, so record k must
  // describe picture k.
  const auto& records = video["frames"];
  // -1 stands for "has not happened yet" in all five.
  int firstInView = -1, lastInView = -1, firstGone = -1, firstFound = -1, lostAt = -1;
  for (int k = 0; k < int(records.size()); ++k) {
    bool inView = records[std::size_t(k)]["inView"];
    bool partly = records[std::size_t(k)]["partlyInView"];
    if (inView && firstInView < 0) firstInView = k;
    if (inView) lastInView = k;
    // Waits until the cover has been fully in view once, so the empty frames before its entry are
    // not taken for its departure.
    if (!partly && lastInView >= 0 && firstGone < 0) firstGone = k;
  }
  cv::Mat frame, grey;
  for (int k = 0; capture.read(frame); ++k) {
    cv::cvtColor(frame, grey, cv::COLOR_BGR2GRAY);
    auto start = Clock::now();
    auto seen = recognizer.process(grey);
    auto took = ms(Clock::now() - start);
    bool has = hasTarget(seen, names, video["target"]);
    // Frames whose first sighting was freshly detected are left out, so that the tracking time is
    // not mixed with detection. Testing has first also guarantees that front() exists.
    if (has && !seen.front().detected) totals.trackMs.push_back(took);
    if (has && firstFound < 0) firstFound = k;
    // Only the first loss after a find counts, and only once the cover has been fully in view;
    // losing it while it is still sliding in is ignored.
    if (!has && firstFound >= 0 && lostAt < 0 && k > firstInView) lostAt = k;
  }
  if (firstFound < 0) {
    ++totals.missed;
    return;
  }
  // A cover may be found while still partly outside, which counts as no delay: in view from frame
  // 15, found at 12 gives 0 and found at 18 gives 3.
  totals.foundAfter.push_back(std::max(0, firstFound - firstInView));
  if (lostAt >= 0) {
    // Last fully in view at frame 60 and lost at 61 is a delay of 0; lost at 64 it is 3. The
    // second figure counts from the first frame without any of the cover.
    totals.lostAfterLeaving.push_back(lostAt - lastInView - 1);
    if (firstGone >= 0) totals.lostAfterGone.push_back(lostAt - firstGone);
  }
}

// The statuses as the camera screen gets them, with the hint it would show.
void held(const nlohmann::json& video, cv::VideoCapture& capture,
          tracking::ImageRecognizer& recognizer, const std::vector<std::string>& names,
          VideoTotals& totals) {
  const auto& records = video["frames"];
  const double fps = video["fps"];
  const bool far = video["kind"] == "far";
  // A position in names is the same number that sightings and status changes carry, because main()
  // fills names in the order of the database's targets.
  const int target = int(std::find(names.begin(), names.end(), video["target"]) - names.begin());
  tracking::TargetStatusTracker statuses(int(names.size()));
  const tracking::CameraTracking::Options options;
  int reports = 0, entries = 0, exits = 0;
  bool wasInView = false, found = false;
  double hintAt = -1;
  cv::Mat frame, grey;
  // Ends with the shorter of the video and its records, so records is not read past its end.
  for (int k = 0; capture.read(frame) && k < int(records.size()); ++k) {
    const auto& record = records[std::size_t(k)];
    // A hand over nearly all of the cover takes it out of sight as leaving the picture does.
    const bool visible = record["partlyInView"].get<bool>() && !record["occluded"].get<bool>();
    // Counts changes of visibility: no, yes, yes, no makes one entry and one exit. A cover visible
    // in the very first frame is an entry too. wasInView may be updated only after both lines have
    // used it.
    entries += visible && !wasInView;
    exits += !visible && wasInView;
    wasInView = visible;
    cv::cvtColor(frame, grey, cv::COLOR_BGR2GRAY);
    // Time in the video, not on the clock, so the tracker's delays do not depend on the speed of
    // the machine: frame 45 at 30 fps is 1.5 s.
    const double seconds = k / fps;
    auto quality = tracking::FrameQuality::measure(grey);
    auto seen = recognizer.process(grey);
    found = found || hasTarget(seen, names, video["target"]);
    for (const auto& change : statuses.update(seconds, seen, quality, grey.size())) {
      // Changes of other covers are printed but kept out of the reports that are compared with the
      // allowance.
      if (change.target != target) {
        std::printf("%s video: %s %s at frame %d\n", video["kind"].get<std::string>().c_str(),
                    names[std::size_t(change.target)].c_str(),
                    std::string(tracking::toString(change.status)).c_str(), k);
        continue;
      }
      ++reports;
      if (std::getenv("EVAL_STATUSES"))
        std::printf("%s frame %d: %s %s (%d points, motion %.1f)\n",
                    video["target"].get<std::string>().c_str(), k,
                    std::string(tracking::toString(change.status)).c_str(),
                    std::string(tracking::toString(change.info)).c_str(),
                    seen.empty() ? 0 : seen.front().points,
                    seen.empty() ? 0.f : seen.front().motion);
    }
    // Read after update(), so it already reflects this frame, as does the info below.
    const TrackingStatus now = statuses.status(target);
    if (record["occluded"].get<bool>()) {
      ++totals.occludedFrames;
      const auto info = statuses.info(target);
      totals.occludedAsMotion += info == TrackingStatusInfo::EXCESSIVE_MOTION;
    }
    // Blur of 12 or more is what the report calls a shake; a LIMITED status still counts as
    // holding on.
    if (record["blur"].get<double>() >= 12) {
      ++totals.shakenFrames;
      totals.shakenHeld += now == TrackingStatus::TRACKED || now == TrackingStatus::LIMITED;
    }
    if (far && std::getenv("EVAL_STATUSES") && k % 5 == 0)
      std::printf("far frame %d: best candidate %d matches over %.4f of the frame, %s%s%s%s\n", k,
                  recognizer.bestCandidateMatches(), recognizer.bestCandidateArea(),
                  quality.dark() ? "dark " : "", quality.blurred() ? "blurred " : "",
                  quality.glaring() ? "glaring " : "", recognizer.sawFarPage() ? "far page" : "");
    // The hint is due only while no target is found and the last sighting is at least
    // adviseAfterSeconds old.
    const bool advising =
        !statuses.anyFound() && seconds - statuses.lastSeen() >= options.adviseAfterSeconds;
    // Records the first time only; once hintAt is set, the remaining tests are skipped.
    if (far && hintAt < 0 && advising &&
        tracking::CameraTracking::problemOf(quality, recognizer) == tracking::ScanProblem::TooFar)
      hintAt = seconds;
  }
  // Far videos are judged by their hint alone and return before the hand-held totals. One whose
  // cover was found at any time needs no hint, so it counts in farFound and in neither hint
  // figure.
  if (far) {
    totals.farFound += found;
    if (found) return;
    if (hintAt < 0)
      ++totals.farNeverHinted;
    else
      totals.tooFarAfter.push_back(hintAt);
    return;
  }
  totals.heldFrames += int(records.size());
  totals.heldReports += reports;
  // Allows three reports for each entry and two for each exit: a cover that comes and goes once
  // may cause 5. printVideos() adds one per 100 frames, so 600 such frames have a limit of 11.
  totals.heldAllowed += 3 * entries + 2 * exits;
}

void videos(const std::string& dir, tracking::ImageRecognizer& recognizer,
            const std::vector<std::string>& names, VideoTotals& totals) {
  const nlohmann::json all = readJson(dir + "/videos.json");
  for (const auto& [key, video] : all.items()) {
    // One recogniser serves all videos, so each one starts with a reset.
    recognizer.reset();
    cv::VideoCapture capture(dir + "/videos/" + key + ".mp4");
    // A video without a kind is a slide; every other kind, "far" included, goes through held().
    if (video.value("kind", "slide") == "slide")
      slide(video, capture, recognizer, names, totals);
    else
      held(video, capture, recognizer, names, totals);
  }
}

void printVideos(const VideoTotals& v) {
  std::printf("videos: %zu found, %d never found\n", v.foundAfter.size(), v.missed);
  std::printf("found after coming fully into view: max %.0f frames\n",
              percentile(v.foundAfter, 1.0));
  std::printf("lost after leaving full view: max %.0f frames; after leaving entirely: max %.0f\n",
              percentile(v.lostAfterLeaving, 1.0), percentile(v.lostAfterGone, 1.0));
  // Without hand-held videos these lines would show only zeros, so they are left out.
  if (v.heldFrames) {
    std::printf(
        "hand-held, dim: %d status reports in %d frames, %d for the entries and exits; reach: "
        "at most %d\n",
        v.heldReports, v.heldFrames, v.heldAllowed, v.heldAllowed + v.heldFrames / 100);
    std::printf("near-total occlusion called EXCESSIVE_MOTION on %d of %d frames; reach 0\n",
                v.occludedAsMotion, v.occludedFrames);
    std::printf("shake blurred by 12 px or more: tracked on %d of %d frames\n", v.shakenHeld,
                v.shakenFrames);
  }
  if (!v.tooFarAfter.empty() || v.farNeverHinted)
    std::printf(
        "far covers (6-8.5 %% of the height): \"too far\" after %.1f s at the latest, "
        "%d videos never; %d found; reach within 3 s\n",
        percentile(v.tooFarAfter, 1.0), v.farNeverHinted, v.farFound);
  std::printf("tracking: median %.1f ms, p95 %.1f ms; reach <= 8 ms\n", percentile(v.trackMs, 0.5),
              percentile(v.trackMs, 0.95));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: recognition_eval EVAL-DIR [ASSETS-DIR]\n");
    return 2;
  }
  // Keeps OpenCV's work on this thread, the only one that Clock measures.
  cv::setNumThreads(1);
  // Unbuffered, so each line appears at once and is not lost if a later step ends the program
  // abruptly.
  std::setvbuf(stdout, nullptr, _IONBF, 0);
  const std::string dir = argv[1];
  engine::Resources resources;
  // The default path is joined by the preprocessor, so SAUDE_SOURCE_DIR has to be a string
  // literal.
  resources.setRoot(argc > 2 ? argv[2] : SAUDE_SOURCE_DIR "/assets");
  auto database = tracking::TargetDatabase::load(resources);
  if (!database) {
    std::fprintf(stderr, "%s\n", database.error().message.c_str());
    return 1;
  }
  // Indexed by the target number of a sighting, so it must keep the database's order.
  std::vector<std::string> names;
  for (const auto& t : database->targets())
    names.push_back(t.name);
  // Started just before the constructor, so the printed time is that of building the recogniser.
  auto start = Clock::now();
  tracking::ImageRecognizer recognizer(*database);
  std::printf("reference features of %zu targets: %.0f ms\n", names.size(),
              ms(Clock::now() - start));

  Totals t;
  frames(dir, recognizer, names, t);
  printConditions(t);
  std::printf("false positives: %d of %d negatives; reach 0 of at least 1000\n", t.falsePositives,
              t.negatives);
  std::printf("negatives whose search saw a far page: %d of %d\n", t.negativesFar, t.negatives);
  std::printf("negatives called blurred: %d of %d\n", t.negativesBlurred, t.negatives);
  std::printf("corner error (mixed): median %.2f px, p95 %.2f px\n",
              percentile(t.cornerErrors, 0.5), percentile(t.cornerErrors, 0.95));
  std::printf("scores of right finds: p1 %.3f p5 %.3f median %.3f\n", percentile(t.scores, 0.01),
              percentile(t.scores, 0.05), percentile(t.scores, 0.5));
  std::printf("agreement of right finds: p1 %.2f p5 %.2f median %.2f\n",
              percentile(t.agreements, 0.01), percentile(t.agreements, 0.05),
              percentile(t.agreements, 0.5));
  std::printf(
      "detection at 640x480 against all targets: median %.1f ms, p95 %.1f ms; reach <= 20 "
      "ms\n",
      percentile(t.detectMs, 0.5), percentile(t.detectMs, 0.95));

  // The videos use the same recogniser as the stills, after them; the reset in videos() separates
  // the two.
  VideoTotals v;
  videos(dir, recognizer, names, v);
  printVideos(v);
  return 0;
}
