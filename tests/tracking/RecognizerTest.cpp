// The recogniser on committed frames and a short video made by tools/make-eval-set.py, with the
// printed covers of assets/Alvos.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/tracking/CameraIntrinsics.h"
#include "platform/tracking/FrameQuality.h"
#include "platform/tracking/ImageRecognizer.h"
#include "platform/tracking/TargetDatabase.h"
#include "platform/tracking/TargetStatusTracker.h"
#include "platform/video/OpenFrameReader.h"
#include "tests/support/TempFolder.h"

namespace {

using tracking::TrackingStatus;
using tracking::TrackingStatusInfo;

const std::string kData = std::string(SAUDE_SOURCE_DIR) + "/tests/tracking/data";

// Parses a whole file. A missing or malformed one makes the parser throw, which fails the calling
// test instead of leaving it with no labels to check.
nlohmann::json readJson(const std::string& file) {
  std::ifstream in(file);
  return nlohmann::json::parse(in);
}

// Loads the target database once for the whole suite and shares it between the tests, which only
// read it; the one that drops pictures works on a copy.
class RecognizerTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    engine::Resources resources;
    resources.setRoot(std::string(SAUDE_SOURCE_DIR) + "/assets");
    auto loaded = tracking::TargetDatabase::load(resources);
    // Without a database there is nothing to test, so the setup stops here with the loader's
    // message and database_ stays null.
    ASSERT_TRUE(loaded) << loaded.error().message;
    database_ = new tracking::TargetDatabase(std::move(*loaded));
  }
  static void TearDownTestSuite() {
    delete database_;
    database_ = nullptr;
  }

  // Gives the position in targets(), the same number a sighting carries as its target. An unknown
  // name gives -1, which equals no valid position, so a misspelt label fails the comparison.
  int indexOf(const std::string& name) const {
    const auto& targets = database_->targets();
    for (std::size_t i = 0; i < targets.size(); ++i)
      if (targets[i].name == name) return int(i);
    return -1;
  }

  // Owned by the suite: created in SetUpTestSuite and deleted in TearDownTestSuite. It is static
  // because both of those are, and because gtest makes a new fixture object for each test.
  static tracking::TargetDatabase* database_;
};

tracking::TargetDatabase* RecognizerTest::database_ = nullptr;

TEST_F(RecognizerTest, EveryTargetOfTheScenesHasItsPrintedPictureAndWidth) {
  for (const char* name : {"Capalivro", "CAPA_SAUDE_BOCAL_2", "Q_DOR_SEXO", "295_2", "PortifolioQZ",
                           "PersonagemLivro", "CartazFebre"}) {
    int index = indexOf(name);
    // Must stop the test here: -1 turned into a std::size_t would index far outside the list
    // below.
    ASSERT_GE(index, 0) << name;
    const auto& target = database_->targets()[std::size_t(index)];
    // The longer side is measured, so upright and wide pictures meet the same limit of 600 pixels.
    EXPECT_GE(std::max(target.image.cols, target.image.rows), 600) << name;
    EXPECT_GT(target.widthMetres, 0.05) << name;
  }
  EXPECT_EQ(database_->targets().size(), 28u);
}

TEST_F(RecognizerTest, FindsTheRightCoverWithItsCornersAndNothingOnNegatives) {
  tracking::ImageRecognizer recognizer(*database_);
  int positives = 0;
  for (const auto& label : readJson(kData + "/labels.json")) {
    const std::string file = label["file"];
    cv::Mat grey = cv::imread(kData + "/" + file, cv::IMREAD_GRAYSCALE);
    ASSERT_FALSE(grey.empty()) << file;
    auto seen = recognizer.detect(grey);
    if (label["target"].is_null()) {
      // The message after << is evaluated only when the expectation fails, that is when seen has
      // an entry, so seen[0] is not touched on an empty result.
      EXPECT_TRUE(seen.empty()) << file << " shows no target, yet "
                                << database_->targets()[std::size_t(seen[0].target)].name;
      continue;
    }
    ++positives;
    // Exactly one sighting: a second, wrong cover in the same frame fails too, and the lines below
    // may then index seen[0].
    ASSERT_EQ(seen.size(), 1u) << file;
    EXPECT_EQ(seen[0].target, indexOf(label["target"])) << file;
    // Corners are compared index by index, so the right four points in a turned or mirrored order
    // fail as well. Each may lie up to 4 pixels from its label, in a straight line.
    for (int c = 0; c < 4; ++c) {
      cv::Point2f truth(label["corners"][c][0].get<float>(), label["corners"][c][1].get<float>());
      EXPECT_LT(cv::norm(seen[0].corners[std::size_t(c)] - truth), 4.0) << file << " corner " << c;
    }
  }
  // Guards the loop itself: a label list that lost its entries would otherwise pass without having
  // checked a cover.
  EXPECT_EQ(positives, 6);
}

TEST_F(RecognizerTest, ARecogniserStillFindsTheCoverOnceItsDatabaseForgotThePictures) {
  tracking::TargetDatabase database = *database_;
  // Built before forgetImages(), while the copy still has its pictures: the recogniser has to take
  // what it needs from them at construction.
  tracking::ImageRecognizer recognizer(database);
  database.forgetImages();
  for (const auto& target : database.targets()) {
    EXPECT_TRUE(target.image.empty()) << target.name;
    EXPECT_GT(target.widthMetres, 0.05) << target.name;
  }
  ASSERT_EQ(database.targets().size(), database_->targets().size());
  // Copying a cv::Mat shares its pixels instead of duplicating them. This checks that forgetting
  // in the copy left the fixture's database its pictures, which the other tests rely on.
  EXPECT_FALSE(database_->targets()[0].image.empty());
  int positives = 0;
  for (const auto& label : readJson(kData + "/labels.json")) {
    if (label["target"].is_null()) continue;
    const std::string file = label["file"];
    cv::Mat grey = cv::imread(kData + "/" + file, cv::IMREAD_GRAYSCALE);
    ASSERT_FALSE(grey.empty()) << file;
    auto seen = recognizer.detect(grey);
    ASSERT_EQ(seen.size(), 1u) << file;
    EXPECT_EQ(seen[0].target, indexOf(label["target"])) << file;
    ++positives;
  }
  EXPECT_EQ(positives, 6);
}

// The frame is searched at about 640x480 whatever its size: a cover in a small, a large or a
// huge frame is found with its corners where they are in that frame.
TEST_F(RecognizerTest, FindsCoversInFramesFromHalfToSixTimesTheUsualSize) {
  tracking::ImageRecognizer recognizer(*database_);
  for (const auto& label : readJson(kData + "/labels.json")) {
    if (label["target"].is_null()) continue;
    const std::string file = label["file"];
    const cv::Mat grey = cv::imread(kData + "/" + file, cv::IMREAD_GRAYSCALE);
    for (cv::Size size : {cv::Size(320, 240), cv::Size(2560, 1920), cv::Size(4000, 3000)}) {
      // Factor from the labelled frame to the resized one. For a file 640 pixels wide the three
      // sizes give 0.5, 4 and 6.25.
      const float f = float(size.width) / float(grey.cols);
      // A small copy of a small cover has too little left to find.
      if (f < 1 && label["scale"].get<double>() < 0.4) continue;
      cv::Mat resized;
      // Area averaging keeps a shrunken picture free of aliasing, which would add false detail;
      // cubic interpolation suits the enlarged ones.
      cv::resize(grey, resized, size, 0, 0, f < 1 ? cv::INTER_AREA : cv::INTER_CUBIC);
      auto seen = recognizer.detect(resized);
      ASSERT_EQ(seen.size(), 1u) << file << " at " << size;
      EXPECT_EQ(seen[0].target, indexOf(label["target"])) << file << " at " << size;
      for (int c = 0; c < 4; ++c) {
        cv::Point2f truth(label["corners"][c][0].get<float>(), label["corners"][c][1].get<float>());
        // The labels are in the file's pixels, so they are scaled by f before comparing. The
        // tolerance grows with the frame but never drops below 4 pixels: at f = 6.25 it is 25, at
        // f = 0.5 still 4.
        EXPECT_LT(cv::norm(seen[0].corners[std::size_t(c)] - truth * f), 4.0 * std::max(1.f, f))
            << file << " at " << size << " corner " << c;
      }
    }
  }
}

// Covers the whole-frame search misses: smeared by a shaking hand (found by the same single
// search, at half size), and far away at an eighth of the frame's height (found by a still view
// within the frames the far-cover search needs to look at every part of the frame once).
TEST_F(RecognizerTest, FindsCoversSmearedByAShakeAndCoversFarAway) {
  tracking::ImageRecognizer recognizer(*database_);
  int blurred = 0, far = 0;
  for (const auto& label : readJson(kData + "/hard.json")) {
    const std::string file = label["file"];
    const cv::Mat grey = cv::imread(kData + "/" + file, cv::IMREAD_GRAYSCALE);
    ASSERT_FALSE(grey.empty()) << file;
    // rfind with position 0 can match only at the start, so this asks whether the condition begins
    // with "height"; every other condition counts as blurred.
    const bool isFar = label["condition"].get<std::string>().rfind("height", 0) == 0;
    (isFar ? far : blurred) += 1;
    std::vector<tracking::TargetSighting> seen;
    if (isFar) {
      // Calls to process() build on one another, so each far cover starts from a cleared
      // recogniser and gets its own 20 frames.
      recognizer.reset();
      // Feeds the same still frame again and again, as a steady camera would, and stops at the
      // first sighting. If 20 frames bring none, seen stays empty and the size check below fails.
      for (int k = 0; k < 20 && seen.empty(); ++k)
        seen = recognizer.process(grey);
    } else {
      seen = recognizer.detect(grey);
    }
    ASSERT_EQ(seen.size(), 1u) << file;
    EXPECT_EQ(seen[0].target, indexOf(label["target"])) << file;
    // The label's scale is the cover's height as a share of the frame's, so this is that height in
    // pixels.
    const double height = label["scale"].get<double>() * grey.rows;
    for (int c = 0; c < 4; ++c) {
      cv::Point2f truth(label["corners"][c][0].get<float>(), label["corners"][c][1].get<float>());
      // Five per cent of the cover's height, but at least 4 pixels. In a 480-row frame a cover at
      // an eighth is 60 pixels high and gets 4, as 5% would be 3; one 240 pixels high gets 12.
      EXPECT_LT(cv::norm(seen[0].corners[std::size_t(c)] - truth), std::max(4.0, 0.05 * height))
          << file << " corner " << c;
    }
  }
  // Both kinds must be present in full, or one of the two searches could go untested without
  // notice.
  EXPECT_EQ(blurred, 4);
  EXPECT_EQ(far, 4);
}

// The matcher's index and RANSAC draw random numbers from the thread's generator: whatever drew
// from it before, two recognisers follow a video the same way.
TEST_F(RecognizerTest, TwoRecognisersSeeTheSameVideoTheSameWay) {
  // For each of the two runs, one entry per frame holding the corners of all its sightings.
  std::vector<std::vector<cv::Point2f>> runs[2];
  for (auto& run : runs) {
    // The position in the array is 0 or 1, so the generator starts at 1 for the first run and at
    // 7920 for the second. The starts must differ, or equal results would prove nothing about
    // independence from it.
    cv::theRNG().state = std::uint64_t(&run - runs) * 7919 + 1;
    // A new recogniser for each run, built after the seeding, so that both its construction and
    // its search meet the different generator state.
    tracking::ImageRecognizer recognizer(*database_);
    auto reader = video::openFrameReader(kData + "/videos/v0.mp4");
    ASSERT_TRUE(reader) << reader.error().message;
    // An empty picture marks the end of the video.
    for (cv::Mat picture = (*reader)->read(); !picture.empty(); picture = (*reader)->read()) {
      cv::Mat grey;
      cv::cvtColor(picture, grey, cv::COLOR_BGR2GRAY);
      std::vector<cv::Point2f> corners;
      for (const auto& s : recognizer.process(grey))
        corners.insert(corners.end(), s.corners.begin(), s.corners.end());
      // Pushed for frames without a sighting too, as an empty list, so that index k means the same
      // frame in both runs.
      run.push_back(corners);
    }
  }
  // Checked first because the loop below indexes both runs by the length of the first.
  ASSERT_EQ(runs[0].size(), runs[1].size());
  for (std::size_t k = 0; k < runs[0].size(); ++k)
    EXPECT_EQ(runs[0][k], runs[1][k]) << "frame " << k;
}

// The cover slides in, stays, and slides out: found within three frames of being fully in view,
// reported detected, then tracked, then lost once it no longer is, at the latest three frames
// after it has left the picture.
TEST_F(RecognizerTest, FollowsACoverAcrossAVideoWithTheStatusesInOrder) {
  // videos.json holds, for each frame of v0.mp4 in order, whether the cover is wholly or partly in
  // view; the statuses are judged against these records.
  const auto videos = readJson(kData + "/videos.json");
  const auto& video = videos["v0"];
  const int target = indexOf(video["target"]);
  auto reader = video::openFrameReader(kData + "/videos/v0.mp4");
  ASSERT_TRUE(reader) << reader.error().message;
  const double fps = (*reader)->framesPerSecond();
  EXPECT_DOUBLE_EQ(fps, 30);

  tracking::ImageRecognizer recognizer(*database_);
  tracking::TargetStatusTracker statuses(int(database_->targets().size()));
  std::vector<std::pair<int, TrackingStatus>> changes;
  // -1 means not seen yet. The three marks are frame numbers on the same count as those stored in
  // changes.
  int firstInView = -1, lastInView = -1, firstGone = -1, frames = 0;
  for (cv::Mat picture = (*reader)->read(); !picture.empty(); picture = (*reader)->read()) {
    const auto& record = video["frames"][std::size_t(frames)];
    if (record["inView"] && firstInView < 0) firstInView = frames;
    if (record["inView"]) lastInView = frames;
    // The cover is also out of view before it slides in. Requiring that it was once fully in view
    // keeps those opening frames from being taken for its departure.
    if (!record["partlyInView"] && lastInView >= 0 && firstGone < 0) firstGone = frames;
    cv::Mat grey;
    cv::cvtColor(picture, grey, cv::COLOR_BGR2GRAY);
    auto seen = recognizer.process(grey);
    for (const auto& s : seen)
      EXPECT_EQ(s.target, target) << "frame " << frames;
    // Time comes from the frame number and the video's own rate, not from a clock, so the result
    // does not depend on how fast the test runs. Frame 45 at 30 a second is 1.5 s.
    for (const auto& change :
         statuses.update(frames / fps, seen, tracking::FrameQuality::measure(grey), grey.size())) {
      EXPECT_EQ(change.target, target);
      changes.emplace_back(frames, change.status);
    }
    ++frames;
  }
  // The video and its records must have the same length, or the frame numbers above would not line
  // up.
  EXPECT_EQ(frames, int(video["frames"].size()));
  // At least detection, tracking and loss; the lines below index the first two and the last.
  ASSERT_GE(changes.size(), 3u);
  EXPECT_EQ(changes.front().second, TrackingStatus::DETECTED);
  EXPECT_LE(changes.front().first, firstInView + 3);
  EXPECT_EQ(changes[1].second, TrackingStatus::TRACKED);
  EXPECT_EQ(changes.back().second, TrackingStatus::NO_POSE);
  // The loss has to fall in a window: after the last frame with the whole cover in view, and no
  // more than three frames after the first with none of it.
  EXPECT_GT(changes.back().first, lastInView);
  EXPECT_LE(changes.back().first, firstGone + 3);
  // Walks the changes between the first and the last. Other statuses may appear there, but a loss
  // would mean that the cover was dropped and found again.
  for (std::size_t i = 1; i + 1 < changes.size(); ++i)
    EXPECT_NE(changes[i].second, TrackingStatus::NO_POSE)
        << "lost in between at " << changes[i].first;
}

TEST(TargetStatusTrackerTest, HoldsACoveredPageBrieflyAndGuidesAfterALongLoss) {
  tracking::TargetStatusTracker statuses(1);
  const cv::Size picture(640, 480);
  tracking::TargetSighting seen;
  seen.target = 0;
  seen.points = 60;
  seen.corners = {cv::Point2f(200, 100), cv::Point2f(400, 100), cv::Point2f(400, 380),
                  cv::Point2f(200, 380)};
  // Values that trigger no limit; the cases below depart from them one at a time.
  tracking::FrameQuality fine{120, 300, 0};
  double t = 0;
  // Advances the clock by one frame and returns the first change reported, or nothing. It captures
  // seen by reference, so later edits to its motion, points or corners take effect from the next
  // step.
  auto step = [&](bool visible, tracking::FrameQuality quality) {
    t += 1.0 / 30;
    auto changes = statuses.update(
        t, visible ? std::vector{seen} : std::vector<tracking::TargetSighting>{}, quality, picture);
    return changes.empty() ? std::optional<tracking::TargetStatusTracker::Change>{}
                           : std::optional{changes.front()};
  };
  // A steady page reports on its first frame (detected), its second (tracked) and its fourth (info
  // turns normal); the third is silent because nothing changed.
  auto detected = step(true, fine);
  ASSERT_TRUE(detected);
  EXPECT_EQ(detected->status, TrackingStatus::DETECTED);
  EXPECT_EQ(detected->info, TrackingStatusInfo::INITIALIZING);
  EXPECT_EQ(step(true, fine)->status, TrackingStatus::TRACKED);
  EXPECT_FALSE(step(true, fine));
  auto normal = step(true, fine);
  ASSERT_TRUE(normal);
  EXPECT_EQ(normal->info, TrackingStatusInfo::NORMAL);

  // Only the first value drops, from 120 to 20, which is enough to limit a page that is otherwise
  // well seen.
  auto dim = step(true, {20, 300, 0});
  ASSERT_TRUE(dim);
  EXPECT_EQ(dim->status, TrackingStatus::LIMITED);
  EXPECT_EQ(dim->info, TrackingStatusInfo::INSUFFICIENT_LIGHT);
  // Each limit is set while the previous one is lifted in the same frame, so the reason must
  // switch directly from light to motion and then to points.
  seen.motion = 80;
  EXPECT_EQ(step(true, fine)->info, TrackingStatusInfo::EXCESSIVE_MOTION);
  seen.motion = 0;
  seen.points = 9;
  EXPECT_EQ(step(true, fine)->info, TrackingStatusInfo::INSUFFICIENT_FEATURES);
  seen.points = 60;
  EXPECT_EQ(step(true, fine)->status, TrackingStatus::TRACKED);

  // Covered in the middle of the picture: held, then let go after half a second; a few seconds
  // later, one report recommends guidance.
  EXPECT_EQ(step(false, fine)->status, TrackingStatus::EXTENDED_TRACKED);
  // Counts the hidden frames up to and including the one that reports, and leaves the report in
  // change. The cap of 1000 ends the loop if none comes; change is then empty.
  auto framesUntilChange = [&](std::optional<tracking::TargetStatusTracker::Change>& change) {
    int frames = 1;
    while (!(change = step(false, fine)) && frames < 1000)
      ++frames;
    return frames;
  };
  std::optional<tracking::TargetStatusTracker::Change> change;
  // Half a second at 30 frames a second is 15 frames; one either way allows for rounding in the
  // summed clock.
  EXPECT_NEAR(framesUntilChange(change), 15, 1);
  EXPECT_EQ(change->status, TrackingStatus::NO_POSE);
  EXPECT_EQ(change->info, TrackingStatusInfo::NORMAL);
  // Guidance comes three seconds, or 90 frames, after the page was last seen. 16 have gone by: one
  // that started the hold and 15 until it was let go, which leaves 74.
  EXPECT_NEAR(framesUntilChange(change), 3 * 30 - 16, 1);
  EXPECT_EQ(change->status, TrackingStatus::NO_POSE);
  EXPECT_EQ(change->info, TrackingStatusInfo::NO_DETECTION_RECOMMENDING_GUIDANCE);
  // Guidance is recommended once per loss: another 100 hidden frames report nothing.
  for (int i = 0; i < 100; ++i)
    EXPECT_FALSE(step(false, fine));

  // Leaving at the edge of the picture is a loss at once, with no hold.
  for (int i = 0; i < 5; ++i)
    step(true, fine);
  // The page now reaches from x = 560 to 760 in a picture 640 wide, so it crosses the right edge
  // when it was last seen.
  seen.corners = {cv::Point2f(560, 100), cv::Point2f(760, 100), cv::Point2f(760, 380),
                  cv::Point2f(560, 380)};
  step(true, fine);
  EXPECT_EQ(step(false, fine)->status, TrackingStatus::NO_POSE);
}

// Steps a tracker through frames at 30 a second with the sightings given.
class StatusSteps {
 public:
  explicit StatusSteps(int targets) : statuses(targets) {}
  // Every call moves time on by one frame, even with no sightings, so a number of calls is also a
  // duration: 30 calls are one second.
  std::vector<tracking::TargetStatusTracker::Change> step(
      const std::vector<tracking::TargetSighting>& seen,
      tracking::FrameQuality quality = {120, 300, 0}) {
    t += 1.0 / 30;
    return statuses.update(t, seen, quality, cv::Size(640, 480));
  }
  // A well-seen upright page, 150 by 200 pixels, corners clockwise from the top left. Only left
  // decides whether it crosses an edge of the 640-pixel picture: 400 ends at 550, inside; 560 ends
  // at 710, outside.
  static tracking::TargetSighting page(int target, float left) {
    tracking::TargetSighting seen;
    seen.target = target;
    seen.points = 60;
    seen.corners = {cv::Point2f(left, 100), cv::Point2f(left + 150, 100),
                    cv::Point2f(left + 150, 300), cv::Point2f(left, 300)};
    return seen;
  }
  // Open to the tests, which also ask for a page's present status when a step reported no change.
  tracking::TargetStatusTracker statuses;
  double t = 0;
};

// Whether this step's changes recommend guidance for the given target; false for an empty list and
// for guidance meant for another page.
bool guided(const std::vector<tracking::TargetStatusTracker::Change>& changes, int target) {
  return std::any_of(changes.begin(), changes.end(), [&](const auto& c) {
    return c.target == target && c.info == TrackingStatusInfo::NO_DETECTION_RECOMMENDING_GUIDANCE;
  });
}

// While one page is followed the person is not searching: the other, lost long ago, is guided
// only once nothing is found, and then at once.
TEST(TargetStatusTrackerTest, GuidesOnlyWhileNothingElseIsFound) {
  StatusSteps s(2);
  const auto first = StatusSteps::page(0, 40), second = StatusSteps::page(1, 400);
  for (int i = 0; i < 10; ++i)
    s.step({first, second});
  // One second without the first page, longer than the half-second hold, so it is lost by the end.
  for (int i = 0; i < 30; ++i)
    s.step({second});
  EXPECT_EQ(s.statuses.status(0), TrackingStatus::NO_POSE);
  // Five more seconds, well past the three after which a lone page would be guided. Only the
  // second page being in view holds the report back.
  for (int i = 0; i < 5 * 30; ++i)
    EXPECT_FALSE(guided(s.step({second}), 0)) << "frame " << i;
  // The second leaves at the right edge: lost at once, and now nothing is found.
  auto leaving = StatusSteps::page(1, 560);
  s.step({leaving});
  auto changes = s.step({});
  EXPECT_EQ(s.statuses.status(1), TrackingStatus::NO_POSE);
  // The first page's wait is long over, so its guidance comes in the very frame that finds
  // nothing. The second was lost in that same frame and its own wait has only begun.
  EXPECT_TRUE(guided(changes, 0));
  EXPECT_FALSE(guided(changes, 1));
}

// A page lost in the middle of the picture is held; why it was lost is told by how it moved
// before, not by the blur of the frame that lost it: a hand over it leaves a smooth picture.
TEST(TargetStatusTrackerTest, ACoveredPageIsRelocalizingAndAShakenOneExcessiveMotion) {
  // A low second value, as from a picture without detail. Both cases use it for the frame that
  // loses the page, so only the motion before can tell them apart.
  const tracking::FrameQuality smooth{120, 0.1, 0};
  struct Case {
    const char* name;
    float motion;
    TrackingStatusInfo info;
  };
  for (const Case& c : {Case{"covered", 1, TrackingStatusInfo::RELOCALIZING},
                        Case{"shaken", 20, TrackingStatusInfo::EXCESSIVE_MOTION}}) {
    StatusSteps s(1);
    auto seen = StatusSteps::page(0, 200);
    // Six frames take the page beyond detection and initialising, to normal tracking, before the
    // case begins.
    for (int i = 0; i < 6; ++i)
      s.step({seen});
    // Motion is set on the last frame that still shows the page; the next step has no sighting and
    // so no motion of its own.
    seen.motion = c.motion;
    s.step({seen});
    auto changes = s.step({}, smooth);
    ASSERT_EQ(changes.size(), 1u) << c.name;
    EXPECT_EQ(changes[0].status, TrackingStatus::EXTENDED_TRACKED) << c.name;
    EXPECT_EQ(changes[0].info, c.info) << c.name;
  }
}

// A value hovering at a limit changes the status once, not on every frame.
TEST(TargetStatusTrackerTest, ALimitEndsOnlyClearlyPastTheValueThatStartedIt) {
  struct Case {
    const char* name;
    TrackingStatusInfo info;
    // Changes the sighting or the quality for frame k, and leaves the other alone.
    std::function<void(tracking::TargetSighting&, tracking::FrameQuality&, int)> set;
  };
  // Odd k gives the value beyond the limit and even k one just back from it, such as brightness 43
  // and 47. As k starts at 1, the first frame starts the limit and the even ones must not end it.
  const std::vector<Case> cases{
      {"light", TrackingStatusInfo::INSUFFICIENT_LIGHT,
       [](auto&, auto& q, int k) { q.brightness = k % 2 ? 43 : 47; }},
      {"motion", TrackingStatusInfo::EXCESSIVE_MOTION,
       [](auto& s, auto&, int k) { s.motion = k % 2 ? 32 : 27; }},
      {"points", TrackingStatusInfo::INSUFFICIENT_FEATURES,
       [](auto& s, auto&, int k) { s.points = k % 2 ? 14 : 17; }},
  };
  for (const Case& c : cases) {
    StatusSteps s(1);
    auto seen = StatusSteps::page(0, 200);
    for (int i = 0; i < 6; ++i)
      s.step({seen});
    int reports = 0;
    for (int k = 1; k <= 20; ++k) {
      // Made anew for each frame, so that only the case's own value differs from a good picture.
      tracking::FrameQuality quality{120, 300, 0};
      c.set(seen, quality, k);
      reports += int(s.step({seen}, quality).size());
    }
    // 20 frames swing across the limit ten times; without a margin between starting and ending it
    // there would be a report on nearly every frame.
    EXPECT_EQ(reports, 1) << c.name;
    EXPECT_EQ(s.statuses.status(0), TrackingStatus::LIMITED) << c.name;
    EXPECT_EQ(s.statuses.info(0), c.info) << c.name;
    // Clearly past the limit again, the page is tracked normally.
    seen = StatusSteps::page(0, 200);
    s.step({seen});
    EXPECT_EQ(s.statuses.status(0), TrackingStatus::TRACKED) << c.name;
  }
}

TEST(CameraIntrinsicsTest, APageHeadOnAtHalfAMetreIsStraightAhead) {
  tracking::CameraIntrinsics camera(cv::Size(640, 480));
  // Focal length in pixels. Taking it from the camera lets the test hold for whatever field of
  // view the class assumes.
  const double f = camera.matrix()(0, 0);
  // A 0.2 m wide page at 0.5 m, centred: its image is 0.2 / 0.5 * f pixels wide.
  const float half = float(0.1 / 0.5 * f), halfHeight = half * 4 / 3;
  std::array<cv::Point2f, 4> corners{
      cv::Point2f(320 - half, 240 - halfHeight), cv::Point2f(320 + half, 240 - halfHeight),
      cv::Point2f(320 + half, 240 + halfHeight), cv::Point2f(320 - half, 240 + halfHeight)};
  // The pose gets the picture's size for its shape and 0.2 m for its real width. Distance follows
  // from both: f * 0.2 / (2 * half) = 0.5 m.
  auto pose = camera.pose(corners, cv::Size2f(300, 400), 0.2);
  EXPECT_NEAR(pose.position[0], 0, 1e-3);
  EXPECT_NEAR(pose.position[1], 0, 1e-3);
  EXPECT_NEAR(pose.position[2], 0.5, 1e-3);
  // remainder brings an angle to between -180 and 180, so 359.8 counts as -0.2 and a full turn as
  // none.
  for (int i = 0; i < 3; ++i)
    EXPECT_NEAR(std::remainder(pose.euler[i], 360.0), 0, 0.5) << i;

  // Higher in the picture is up in the camera's space.
  for (auto& c : corners)
    c.y -= 50;
  // Image rows grow downwards and the camera's y upwards, so taking 50 from each y must raise the
  // position. With f = 600 that is about 50 / 600 * 0.5 = 0.04 m.
  EXPECT_GT(camera.pose(corners, cv::Size2f(300, 400), 0.2).position[1], 0.02);
}

TEST(FrameReaderTest, BadSourcesSayWhatIsWrongInOneLine) {
  const TempFolder folder("saude-frame-reader-test-");
  const auto& temp = folder.path();
  std::filesystem::create_directories(temp / "empty");
  // The folder is not literally empty: a file that is no picture must not count as a source
  // either.
  std::ofstream(temp / "empty" / "notes.txt") << "no pictures here";
  std::ofstream(temp / "broken.mp4") << "this is not a video";
  struct Case {
    std::string where;
    std::string message;
  };
  for (const Case& c : std::vector<Case>{
           {(temp / "empty").string(), "camera: no images (PNG, JPEG, BMP) in folder "},
           {(temp / "broken.mp4").string(), "camera: cannot decode video file "},
           {(temp / "missing.mp4").string(), "camera: no such video file "},
           {"/dev/video99", "camera: cannot open webcam /dev/video99"},
       }) {
    auto reader = video::openFrameReader(c.where);
    ASSERT_FALSE(reader) << c.where;
    // The expected text is only the start of the message; the path that follows differs from run
    // to run with the temporary folder.
    EXPECT_EQ(reader.error().message.rfind(c.message, 0), 0u) << reader.error().message;
    EXPECT_EQ(reader.error().message.find('\n'), std::string::npos);
  }
}

TEST(FrameReaderTest, AFolderGivesItsImagesInNameOrderSkippingUnreadableOnes) {
  const TempFolder folder("saude-frame-folder-test-");
  const auto& temp = folder.path();
  // b is written before a, so reading a first shows that the order comes from the names and not
  // from when the files were made.
  cv::imwrite((temp / "b.png").string(), cv::Mat(48, 64, CV_8UC3, cv::Scalar(0, 0, 200)));
  cv::imwrite((temp / "a.jpg").string(), cv::Mat(48, 64, CV_8UC3, cv::Scalar(200, 0, 0)));
  std::ofstream(temp / "c.png") << "not a picture";
  auto reader = video::openFrameReader(temp.string());
  ASSERT_TRUE(reader) << reader.error().message;
  cv::Mat first = (*reader)->read(), second = (*reader)->read();
  ASSERT_FALSE(first.empty());
  ASSERT_FALSE(second.empty());
  // OpenCV stores blue, green, red. JPEG does not keep exact values, so the test asks for clearly
  // more than 150, not for 200.
  EXPECT_GT(first.at<cv::Vec3b>(10, 10)[0], 150);   // a.jpg: blue
  EXPECT_GT(second.at<cv::Vec3b>(10, 10)[2], 150);  // b.png: red
  // c.png sorts last and cannot be decoded; it is passed over, and the reader reports its end.
  EXPECT_TRUE((*reader)->read().empty());
}

TEST(TargetDatabaseTest, AMissingPictureOrABadListIsOneLineNamingIt) {
  const TempFolder folder("saude-target-database-test-");
  const auto& temp = folder.path();
  std::filesystem::create_directories(temp / "Alvos");
  engine::Resources resources;
  // The folder Alvos exists but has no list yet, so this first load fails on the list and not on
  // the folder.
  resources.setRoot(temp);
  auto none = tracking::TargetDatabase::load(resources);
  ASSERT_FALSE(none);
  EXPECT_EQ(none.error().message, "image targets: list not found: Alvos/targets.json");

  // The unnamed stream closes at the end of the statement, so the list is fully written before the
  // load below reads it.
  std::ofstream(temp / "Alvos" / "targets.json")
      << R"({"targets": [{"name": "Capalivro", "image": "Alvos/Capalivro", "width": 0.148}]})";
  auto missing = tracking::TargetDatabase::load(resources);
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().message,
            "image targets: missing or unreadable picture Alvos/Capalivro for Capalivro");

  // Opening the stream again truncates the file, so this list replaces the previous one. The entry
  // has a name but no image, and its width is negative.
  std::ofstream(temp / "Alvos" / "targets.json") << R"({"targets": [{"name": "X", "width": -1}]})";
  auto bad = tracking::TargetDatabase::load(resources);
  ASSERT_FALSE(bad);
  EXPECT_NE(bad.error().message.find("lacks a name, an image or a positive width"),
            std::string::npos);
}

}  // namespace

namespace {

TEST(FrameQualityTest, TellsDarkBlurredAndGlaringPicturesFromAGoodOne) {
  cv::Mat good = cv::imread(kData + "/frames/p00001.jpg", cv::IMREAD_GRAYSCALE);
  // A clone, since copying a cv::Mat shares its pixels and the white rectangle would otherwise be
  // drawn into good as well.
  cv::Mat blurred, glaring = good.clone();
  // An empty size lets OpenCV work out the kernel from the sigma of 4.
  cv::GaussianBlur(good, blurred, cv::Size(), 4);
  cv::rectangle(glaring, cv::Rect(200, 150, 200, 150), cv::Scalar(255), cv::FILLED);
  struct Case {
    const char* name;
    cv::Mat picture;
    bool dark, blur, glare;
  };
  // Each picture must raise its own flag and no other. The dark one keeps 15% of its contrast and
  // still may not be called blurred, so sharpness has to be judged relative to brightness or
  // contrast.
  for (const Case& c : std::vector<Case>{{"good", good, false, false, false},
                                         {"dark", good * 0.15, true, false, false},
                                         {"blurred", blurred, false, true, false},
                                         {"glaring", glaring, false, false, true}}) {
    auto quality = tracking::FrameQuality::measure(c.picture);
    EXPECT_EQ(quality.dark(), c.dark) << c.name << " brightness " << quality.brightness;
    EXPECT_EQ(quality.blurred(), c.blur) << c.name << " sharpness " << quality.sharpness;
    EXPECT_EQ(quality.glaring(), c.glare) << c.name << " glare " << quality.glare;
  }
}

// A shake smears edges along its own direction only: the picture's overall sharpness stays that of
// a sharp one, and the smear shows in the edges' direction.
TEST(FrameQualityTest, CallsFramesSmearedByAShakeBlurredAndNoSharpFrameOrNegative) {
  // The folder is read in no fixed order, so each frame is judged by its name alone. A picture
  // added here is expected to be sharp unless it is listed below.
  for (const auto& entry : std::filesystem::directory_iterator(kData + "/frames")) {
    const std::string name = entry.path().filename().string();
    const cv::Mat grey = cv::imread(entry.path().string(), cv::IMREAD_GRAYSCALE);
    ASSERT_FALSE(grey.empty()) << name;
    const auto quality = tracking::FrameQuality::measure(grey);
    // All four are smeared by 16-20 pixels; b0003 keeps enough edges across its smear (0.40).
    const bool smeared = name == "b0000.jpg" || name == "b0001.jpg" || name == "b0002.jpg";
    EXPECT_EQ(quality.blurred(), smeared)
        << name << " sharpness " << quality.sharpness << " streak " << quality.streak;
  }
}

}  // namespace
