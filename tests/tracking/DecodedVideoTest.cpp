// A local video is read picture by picture as its pictures come due, on the main thread, and
// shown in a loop.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cstdint>
#include <filesystem>
#include <vector>

#include "platform/video/MediaPlugin.h"

namespace {

namespace fs = std::filesystem;

const fs::path kVideo = fs::path(SAUDE_SOURCE_DIR) / "tests/tracking/data/videos/v0.mp4";
// What that file holds: 60 pictures of 640x480, at 30 a second, every one different.
constexpr double kRate = 30;
constexpr int kPictures = 60;

TEST(DecodedVideoTest, PicturesComeInTurnLoopPastTheEndAndStartOverWhenTimeGoesBack) {
  auto plugin = video::MediaPlugin::load();
  ASSERT_TRUE(plugin) << plugin.error().message;
  auto stream = (*plugin)->openVideo(kVideo.string(), false);
  ASSERT_EQ(stream->state(), engine::VideoStream::State::Prepared) << stream->failure();
  auto at = [&](long picture) { return stream->frameAt((double(picture) + 0.5) / kRate); };

  std::vector<std::vector<std::uint8_t>> seen;
  for (long picture : {0, 1, 30, kPictures - 1}) {
    engine::VideoFramePtr frame = at(picture);
    ASSERT_NE(frame, nullptr) << picture;
    EXPECT_EQ(frame->width, 640);
    EXPECT_EQ(frame->height, 480);
    seen.push_back(frame->rgb);
  }
  EXPECT_NE(seen[0], seen[1]);
  EXPECT_NE(seen[1], seen[2]);
  EXPECT_EQ(at(kPictures - 1), at(kPictures - 1)) << "a moment asked again reads nothing more";

  struct Case {
    long picture;
    std::size_t shows;
  };
  for (const Case& c : {Case{kPictures, 0}, Case{kPictures + 30, 2}, Case{3 * kPictures + 1, 1},
                        Case{1, 1}, Case{0, 0}, Case{5 * kPictures - 1, 3}}) {
    engine::VideoFramePtr frame = at(c.picture);
    ASSERT_NE(frame, nullptr) << c.picture;
    EXPECT_EQ(frame->rgb, seen[c.shows]) << "picture " << c.picture;
  }
}

long peakMegabytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss / 1024;
}

// The story is 30 s of 540x960 pictures: held all at once they would be over 500 MB. Read as
// they come due, a whole loop of it costs about one picture and the decoder's own buffers
// (the sanitizers' build holds more of what was freed, still short of all the pictures).
TEST(DecodedVideoTest, AFullSizeStoryIsShownAtItsSizeWithoutHoldingItsPictures) {
#if defined(__SANITIZE_ADDRESS__)
  // The address sanitizer keeps up to 256 MB of freed memory from reuse, and shadows the rest.
  constexpr long kMegabytes = 450;
#else
  constexpr long kMegabytes = 150;
#endif
  auto plugin = video::MediaPlugin::load();
  ASSERT_TRUE(plugin) << plugin.error().message;
  const long before = peakMegabytes();
  auto stream = (*plugin)->openVideo(
      (fs::path(SAUDE_SOURCE_DIR) / "assets/Personagem/Historia.mp4").string(), false);
  ASSERT_EQ(stream->state(), engine::VideoStream::State::Prepared) << stream->failure();
  for (double seconds = 0; seconds < 45; seconds += 1.0 / 12) {
    engine::VideoFramePtr frame = stream->frameAt(seconds);
    ASSERT_NE(frame, nullptr) << seconds;
    ASSERT_EQ(frame->width, 540) << seconds;
    ASSERT_EQ(frame->height, 960) << seconds;
  }
  EXPECT_LT(peakMegabytes() - before, kMegabytes);
}

}  // namespace
