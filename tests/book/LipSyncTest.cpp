#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "characters/LipSync.h"
#include "platform/engine/AudioOutput.h"
#include "platform/engine/AudioSource.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SkinnedMesh.h"
#include "tests/book/BookTestKit.h"

namespace {

constexpr double kFrame = 1.0 / 60;

struct Avatar {
  engine::Engine engine;
  engine::SceneObject& object = engine.createObject("avatar");
  engine::AudioSource& source = object.addComponent<engine::AudioSource>();
  engine::SkinnedMesh& mesh = object.addComponent<engine::SkinnedMesh>();
  int countBlink = 0;
};

struct BandCase {
  int band;
  int shape;
};

class LipSyncBands : public ::testing::TestWithParam<BandCase> {};

// A sine centred on a band, amplitude 0.1: |X|/N = 0.05 there, which is the full shape.
TEST_P(LipSyncBands, SineAtBandCentreDrivesItsShapeOnly) {
  const auto [band, shape] = GetParam();
  Avatar avatar;
  avatar.source.clip = book_test::sineClip(band * 48000.0 / 512, 0.1f, 1.0);
  ASSERT_TRUE(avatar.source.clip);
  avatar.engine.frame(kFrame);
  avatar.source.play();
  avatar.engine.runFrames(6, kFrame);
  ASSERT_TRUE(avatar.source.isPlaying());
  LipSync::step(avatar.source, avatar.mesh, avatar.countBlink);
  for (int other : {LipSync::kShapeLow, LipSync::kShapeMid, LipSync::kShapeHigh}) {
    if (other == shape) {
      EXPECT_NEAR(avatar.mesh.blendShapeWeight(other), 100.0f, 0.5f) << "shape " << other;
    } else {
      EXPECT_NEAR(avatar.mesh.blendShapeWeight(other), 0.0f, 0.5f) << "shape " << other;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Bands, LipSyncBands,
                         ::testing::Values(BandCase{10, 0}, BandCase{20, 8}, BandCase{30, 2}));

// An output that hears each sound a while after the engine clock (the page's Web Audio).
struct DelayedOutput : engine::AudioOutput {
  double delay = 0;
  engine::SoundId play(const engine::Sound&) override { return 1; }
  void stop(engine::SoundId) override {}
  double heardDelaySeconds() const override { return delay; }
};

struct DelayCase {
  double delay;
  int framesAfterPlay;
  float shape;  // of the low band's shape
};

class LipSyncDelay : public ::testing::TestWithParam<DelayCase> {};

// A tenth of a second of a tone at the low band, then silence: the mouth moves while the tone
// is heard, which an output's delay puts later than the engine clock.
TEST_P(LipSyncDelay, FollowsWhatIsHeard) {
  const auto [delay, frames, shape] = GetParam();
  // Before the avatar, so that it outlives the engine, which stops its sounds as it ends.
  DelayedOutput output;
  output.delay = delay;
  Avatar avatar;
  avatar.engine.provide<engine::AudioOutput>(output);
  const auto tone = book_test::sineClip(LipSync::kBandLow * 48000.0 / 512, 0.1f, 0.1);
  ASSERT_TRUE(tone);
  auto clip = std::make_shared<engine::AudioClip>(*tone);
  clip->samples.resize(48000 / 2, 0.0f);
  avatar.source.clip = clip;
  avatar.engine.frame(kFrame);
  avatar.source.play();
  avatar.engine.runFrames(frames, kFrame);
  LipSync::step(avatar.source, avatar.mesh, avatar.countBlink);
  EXPECT_NEAR(avatar.mesh.blendShapeWeight(LipSync::kShapeLow), shape, 0.5f);
}

INSTANTIATE_TEST_SUITE_P(Delays, LipSyncDelay,
                         ::testing::Values(DelayCase{0, 3, 100}, DelayCase{0, 9, 0},
                                           DelayCase{0.1, 3, 0}, DelayCase{0.1, 9, 100}));

TEST(LipSync, MagnitudesAreScaledWithoutClamping) {
  engine::Engine engine;
  auto& mesh = engine.createObject("avatar").addComponent<engine::SkinnedMesh>();
  LipSync::speak({0.1f, 0.05f, 0.5f}, mesh);
  EXPECT_FLOAT_EQ(mesh.blendShapeWeight(0), 200.0f);
  EXPECT_FLOAT_EQ(mesh.blendShapeWeight(8), 100.0f);
  EXPECT_FLOAT_EQ(mesh.blendShapeWeight(2), 1000.0f);
}

TEST(LipSync, SilenceGivesNeutralSpeechShapes) {
  Avatar avatar;
  avatar.mesh.setBlendShapeWeight(0, 55);
  avatar.mesh.setBlendShapeWeight(8, 55);
  avatar.mesh.setBlendShapeWeight(2, 55);
  avatar.engine.frame(kFrame);
  LipSync::step(avatar.source, avatar.mesh, avatar.countBlink);
  EXPECT_EQ(avatar.mesh.blendShapeWeight(0), 0.0f);
  EXPECT_EQ(avatar.mesh.blendShapeWeight(8), 0.0f);
  EXPECT_EQ(avatar.mesh.blendShapeWeight(2), 0.0f);
}

// Frames counted from 1: 1-100 open, 101-110 closed, then the cycle again.
TEST(LipSync, BlinksTenFramesInEveryHundredAndTen) {
  Avatar avatar;
  for (int frame = 1; frame <= 230; ++frame) {
    LipSync::step(avatar.source, avatar.mesh, avatar.countBlink);
    int inCycle = (frame - 1) % 110 + 1;
    float expected = inCycle <= 100 ? 0.0f : 100.0f;
    ASSERT_EQ(avatar.mesh.blendShapeWeight(15), expected) << "frame " << frame;
  }
  EXPECT_EQ(avatar.countBlink, 10);
}

TEST(LipSync, CounterPastTheCycleClosesOnceAndRestarts) {
  Avatar avatar;
  avatar.countBlink = 500;
  LipSync::blink(avatar.mesh, avatar.countBlink);
  EXPECT_EQ(avatar.mesh.blendShapeWeight(15), 100.0f);
  EXPECT_EQ(avatar.countBlink, 0);
}

}  // namespace

namespace {

// The bands of a real clip as it plays are those of its channel 0 at the play position.
TEST(AudioSourceBands, BandsAreThoseOfTheClipAtThePlayPosition) {
  engine::Engine engine;
  engine.resources().setRoot(std::string(SAUDE_SOURCE_DIR) + "/assets");
  auto& source = engine.createObject("voz").addComponent<engine::AudioSource>();
  auto clip = engine::loadAudioClip(engine.resources(), "Falas/Revista");
  ASSERT_TRUE(clip.ok()) << clip.error().message;
  source.clip = *clip;
  source.play();
  const std::vector<int> numbers{0, 1, 10, 20, 30, 128, 255};
  const engine::FrequencyBands which(numbers);
  const auto& samples = (*clip)->samples;
  const auto channels = static_cast<std::size_t>((*clip)->channels);
  for (int step = 0; step < 6; ++step) {
    engine.runFrames(17, 1.0 / 60);
    ASSERT_TRUE(source.isPlaying());
    ASSERT_LE(source.position() + 512, (*clip)->frames());
    std::vector<float> window(512);
    for (std::size_t i = 0; i < window.size(); ++i)
      window[i] = samples[(source.position() + i) * channels];
    std::vector<float> expected(which.size());
    which.magnitudes(window.data(), expected);
    std::vector<float> some(which.size());
    source.bandMagnitudes(which, some);
    EXPECT_EQ(some, expected) << "at " << source.time();
  }
  source.stop();
  std::vector<float> some(which.size(), 1.0f);
  source.bandMagnitudes(which, some);
  EXPECT_EQ(some, std::vector<float>(which.size(), 0.0f));
}

// The window is channel 0 from the play position, wherever it lies: inside the clip, across
// the end of a looping clip, or past the end of one that does not loop.
TEST(AudioSourceBands, TheWindowIsChannelZeroFromThePlayPosition) {
  constexpr int kRate = 48000;
  constexpr std::size_t kFrames = kRate / 2;
  auto clip = std::make_shared<engine::AudioClip>();
  clip->name = "estereo";
  clip->sampleRate = kRate;
  clip->channels = 2;
  for (std::size_t i = 0; i < kFrames; ++i) {
    clip->samples.push_back(static_cast<float>(std::sin(0.05 * i) + 0.3 * std::sin(0.7 * i)));
    clip->samples.push_back(i % 2 ? 1.0f : -1.0f);
  }
  const std::vector<int> numbers{10, 20, 30};
  const engine::FrequencyBands which(numbers);
  struct Case {
    const char* what;
    double at;
    bool loop;
  };
  for (const Case& c : {Case{"inside", 0.1, false}, Case{"across the end, looping", 0.495, true},
                        Case{"past the end", 0.495, false}}) {
    engine::Engine engine;
    auto& source = engine.createObject("voz").addComponent<engine::AudioSource>();
    source.clip = clip;
    source.loop = c.loop;
    source.play();
    engine.runFor(c.at, 1.0 / 1000);
    ASSERT_TRUE(source.isPlaying()) << c.what;
    std::vector<float> window(512, 0.0f);
    for (std::size_t i = 0; i < window.size(); ++i) {
      std::size_t frame = source.position() + i;
      if (frame >= kFrames && !c.loop) break;
      window[i] = clip->samples[(frame % kFrames) * 2];
    }
    std::vector<float> expected(3);
    which.magnitudes(window.data(), expected);
    std::vector<float> got(3);
    source.bandMagnitudes(which, got);
    EXPECT_EQ(got, expected) << c.what;
  }
}

}  // namespace
