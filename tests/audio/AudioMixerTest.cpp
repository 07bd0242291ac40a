/*
 * Feeds short clips with known samples to AudioMixer and compares the mixed frames with values
 * worked out by hand or from a formula. Sounds are added under an id with a start frame, and mix
 * then fills a buffer from a given output frame. The last test calls engine::sampleAt directly.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "platform/audio/AudioMixer.h"

namespace {

// Samples are interleaved, so a stereo clip holds half as many frames as samples.
engine::AudioClipPtr clipOf(std::vector<float> samples, int rate, int channels = 1) {
  auto clip = std::make_shared<engine::AudioClip>();
  clip->name = "teste";
  clip->sampleRate = rate;
  clip->channels = channels;
  clip->samples = std::move(samples);
  return clip;
}

std::vector<float> mix(audio::AudioMixer& mixer, std::int64_t from, std::size_t frames) {
  std::vector<float> out(frames * mixer.channels());
  mixer.mix(from, out);
  return out;
}

TEST(AudioMixer, ASoundStartsAtItsFrameOnEveryChannelAndEndsWithItsClip) {
  audio::AudioMixer mixer(8, 2);
  mixer.add(1, clipOf({0.1f, 0.2f, 0.3f}, 8), false, 1.0f, 2);
  auto out = mix(mixer, 0, 6);
  const std::vector<float> expected = {0, 0, 0, 0, 0.1f, 0.1f, 0.2f, 0.2f, 0.3f, 0.3f, 0, 0};
  for (std::size_t i = 0; i < out.size(); ++i)
    EXPECT_FLOAT_EQ(out[i], expected[i]) << i;
  // The sound that ended within the mix is gone without a call to remove.
  EXPECT_TRUE(mixer.empty());
}

TEST(AudioMixer, ResamplesToTheOutputRateKeepingPitchAndLength) {
  // One second of a 441 Hz sine at 22050 Hz, heard at 48000 Hz.
  std::vector<float> sine(22050);
  for (std::size_t i = 0; i < sine.size(); ++i)
    sine[i] = 0.5f * static_cast<float>(std::sin(2 * std::numbers::pi * 441 * i / 22050.0));
  audio::AudioMixer mixer(48000, 1);
  mixer.add(1, clipOf(sine, 22050), false, 1.0f, 0);
  // The 100 extra frames lie past the clip's one second and must be exactly silent.
  auto out = mix(mixer, 0, 48000 + 100);
  double worst = 0;
  for (std::size_t i = 0; i < 48000; ++i)
    worst = std::max(worst,
                     std::fabs(out[i] - 0.5 * std::sin(2 * std::numbers::pi * 441 * i / 48000.0)));
  EXPECT_LT(worst, 0.01);
  for (std::size_t i = 48000; i < out.size(); ++i)
    EXPECT_EQ(out[i], 0.0f) << i;
}

TEST(AudioMixer, VolumesSumLoopsWrapAndTheMixIsClamped) {
  audio::AudioMixer mixer(4, 1);
  mixer.add(1, clipOf({0.5f, -0.5f}, 4), true, 0.5f, 0);
  mixer.add(2, clipOf({0.9f, 0.9f, 0.9f, 0.9f, 0.9f, 0.9f}, 4), false, 1.0f, 0);
  auto out = mix(mixer, 0, 8);
  // The loop gives 0.25 and -0.25 at half volume. Added to 0.9 that is 1.15, clamped to 1, and
  // 0.65; after six frames only the loop is left.
  const std::vector<float> expected = {1.0f, 0.65f, 1.0f, 0.65f, 1.0f, 0.65f, 0.25f, -0.25f};
  for (std::size_t i = 0; i < out.size(); ++i)
    EXPECT_FLOAT_EQ(out[i], expected[i]) << i;
  // Only the loop needs removing, as the other clip has run out.
  mixer.remove(1);
  EXPECT_TRUE(mixer.empty());
}

TEST(AudioMixer, StereoClipsKeepTheirChannelsAndAMixCanStartMidSound) {
  audio::AudioMixer mixer(10, 2);
  mixer.add(7, clipOf({0.1f, -0.1f, 0.2f, -0.2f, 0.3f, -0.3f}, 10, 2), false, 1.0f, 0);
  // Starting at frame 1 skips the first left and right pair.
  auto out = mix(mixer, 1, 2);
  EXPECT_FLOAT_EQ(out[0], 0.2f);
  EXPECT_FLOAT_EQ(out[1], -0.2f);
  EXPECT_FLOAT_EQ(out[2], 0.3f);
  EXPECT_FLOAT_EQ(out[3], -0.3f);
}

TEST(AudioMixer, SampleAtInterpolatesBetweenFramesAndAcrossTheLoop) {
  auto clip = clipOf({0.0f, 1.0f}, 2);
  // Positions count frames, not seconds: 0.25 lies a quarter of the way from 0 to 1.
  EXPECT_FLOAT_EQ(engine::sampleAt(*clip, 0.25, 0, false), 0.25f);
  EXPECT_FLOAT_EQ(engine::sampleAt(*clip, 1.5, 0, false), 0.5f);  // towards silence
  EXPECT_FLOAT_EQ(engine::sampleAt(*clip, 1.5, 0, true), 0.5f);   // towards the first frame
  EXPECT_FLOAT_EQ(engine::sampleAt(*clip, 2.25, 0, true), 0.25f);
  EXPECT_FLOAT_EQ(engine::sampleAt(*clip, 2.25, 0, false), 0.0f);
}

}  // namespace
