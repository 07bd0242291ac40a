#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <vector>

#include "platform/audio/SdlAudioOutput.h"
#include "platform/engine/AudioSource.h"
#include "platform/engine/Engine.h"
#include "tests/support/AllBands.h"
#include "tests/support/TempFolder.h"

namespace {

using namespace std::chrono_literals;
constexpr double kFrame = 1.0 / 60;

engine::AudioClipPtr sine(double frequency, double seconds, int rate, float amplitude) {
  auto clip = std::make_shared<engine::AudioClip>();
  clip->name = "seno";
  clip->sampleRate = rate;
  clip->channels = 1;
  for (int i = 0; i < static_cast<int>(seconds * rate); ++i)
    clip->samples.push_back(
        amplitude * static_cast<float>(std::sin(2 * std::numbers::pi * frequency * i / rate)));
  return clip;
}

// SDL's disk driver writes what the device plays to a file of raw samples, at the pace of real
// time; the test reads that file back.
class DiskOutput : public testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", file_.c_str(), 1);
    setenv("SDL_DISKAUDIOFILEIN", "/dev/zero", 1);
  }

  // Channel 0 of what was heard.
  std::vector<float> heard(int channels) const {
    std::ifstream in(file_, std::ios::binary);
    std::vector<float> all;
    for (float s; in.read(reinterpret_cast<char*>(&s), sizeof s);)
      all.push_back(s);
    std::vector<float> left;
    for (std::size_t i = 0; i + channels <= all.size(); i += channels)
      left.push_back(all[i]);
    return left;
  }

  // Made after the engine, destroyed after it: its sources stop through the output as they go.
  audio::SdlAudioOutput& open(engine::Engine& e, audio::SdlAudioOutput::Options options = {}) {
    output_ = std::make_unique<audio::SdlAudioOutput>(e, options);
    return *output_;
  }

  TempFolder folder_{"saude-out-"};
  const std::filesystem::path file_ = folder_ / "out.raw";
  std::unique_ptr<audio::SdlAudioOutput> output_;
  engine::Engine e;
};

// First and one past the last sample louder than silence.
std::pair<std::size_t, std::size_t> soundingSpan(const std::vector<float>& samples) {
  auto loud = [](float s) { return std::fabs(s) > 1e-4f; };
  auto first = std::find_if(samples.begin(), samples.end(), loud);
  auto last = std::find_if(samples.rbegin(), samples.rend(), loud).base();
  if (first >= last) return {0, 0};
  return {static_cast<std::size_t>(first - samples.begin()),
          static_cast<std::size_t>(last - samples.begin())};
}

TEST_F(DiskOutput, PlaysASourceResampledToTheDeviceRateWithItsVolume) {
  auto& output = open(e);
  ASSERT_TRUE(output.isOpen());
  ASSERT_EQ(output.sampleRate(), 48000);
  e.provide<engine::AudioOutput>(output);
  auto& source = e.createObject("Fala").addComponent<engine::AudioSource>();
  source.clip = sine(441, 0.3, 22050, 0.8f);
  source.volume = 0.5f;
  e.frame(kFrame);
  // Queued whole before the device takes any, so that a slow frame loop leaves no gap in it.
  output.setPaused(true);
  source.play();
  e.runFor(0.5, kFrame);
  output.setPaused(false);
  output.drain(60s);
  auto left = heard(2);
  auto [first, last] = soundingSpan(left);
  ASSERT_GT(last, first);
  // 0.3 s at the device's rate, within the frame that started it.
  EXPECT_NEAR(static_cast<double>(last - first), 0.3 * 48000, 48000 * kFrame);
  double worst = 0;
  for (std::size_t i = first; i + 48 < last; ++i) {
    double t = static_cast<double>(i - first) / 48000;
    worst = std::max(worst, std::fabs(left[i] - 0.4 * std::sin(2 * std::numbers::pi * 441 * t)));
  }
  EXPECT_LT(worst, 0.03);
  for (std::size_t i = last; i < left.size(); ++i)
    ASSERT_EQ(left[i], 0.0f) << i;
}

TEST_F(DiskOutput, ALoopSoundsUntilItsSourceStopsThenSilence) {
  auto& output = open(e);
  ASSERT_TRUE(output.isOpen());
  e.provide<engine::AudioOutput>(output);
  auto& a = e.createObject("A").addComponent<engine::AudioSource>();
  auto& b = e.createObject("B").addComponent<engine::AudioSource>();
  a.clip = sine(300, 0.05, 8000, 0.3f);
  a.loop = true;
  b.clip = sine(700, 0.1, 48000, 0.3f);
  e.frame(kFrame);
  output.setPaused(true);
  a.play();
  b.play();
  e.runFor(0.25, kFrame);
  a.stop();
  e.runFor(0.2, kFrame);
  output.setPaused(false);
  output.drain(60s);
  auto left = heard(2);
  auto [first, last] = soundingSpan(left);
  EXPECT_NEAR(static_cast<double>(last - first), 0.25 * 48000, 48000 * kFrame);
  // Both are heard together at first: louder than either alone.
  float peak = *std::max_element(left.begin() + first, left.begin() + first + 4800);
  EXPECT_GT(peak, 0.45f);
}

TEST_F(DiskOutput, TheSpectrumIsThatOfWhatIsHeardAtTheDeviceRate) {
  auto& source = e.createObject("Fala").addComponent<engine::AudioSource>();
  // 2000 Hz: band 46 at the clip's 22050 Hz, band 21 at the device's 48000 Hz.
  source.clip = sine(2000, 1, 22050, 1.0f);
  source.loop = true;
  e.frame(kFrame);
  auto loudest = [&source] {
    std::vector<float> bands(allBands().size());
    source.bandMagnitudes(allBands(), bands);
    return std::max_element(bands.begin(), bands.end()) - bands.begin();
  };
  source.play();
  EXPECT_EQ(loudest(), 46);
  auto& output = open(e);
  ASSERT_TRUE(output.isOpen());
  e.provide<engine::AudioOutput>(output);
  source.play();
  EXPECT_EQ(loudest(), 21);
}

TEST_F(DiskOutput, OnTheRealClockSoundBeyondTheLatencyIsDroppedNotQueued) {
  auto& output = open(e, {.latency = 150ms});
  ASSERT_TRUE(output.isOpen());
  e.provide<engine::AudioOutput>(output);
  auto& source = e.createObject("Fala").addComponent<engine::AudioSource>();
  source.clip = sine(300, 0.5, 48000, 0.3f);
  source.loop = true;
  e.frame(kFrame);
  source.play();
  // Two seconds of engine time as fast as the frames go: a frame loop far ahead of the sound
  // card, which takes its buffers in real time. However far ahead, the queue stays within the
  // latency; and it fills up to near it, not to nothing.
  double most = 0;
  const auto until = std::chrono::steady_clock::now() + 60s;
  while (e.clock().now() < 2 || most <= 0.03) {
    ASSERT_LT(std::chrono::steady_clock::now(), until) << "most queued: " << most;
    e.frame(kFrame);
    ASSERT_LE(output.queuedSeconds(), 0.15);
    most = std::max(most, output.queuedSeconds());
  }
}

}  // namespace
