#include "platform/web/WebAudioOutput.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Engine.h"

namespace {

constexpr int kRate = 48000;
constexpr int kBuffer = audio::WebAudioOutput::kBufferFrames;
constexpr double kFrame = 1.0 / 60;

// Distinct, non-zero samples, so that a lost, repeated or moved one shows.
engine::AudioClipPtr pattern(int frames) {
  auto clip = std::make_shared<engine::AudioClip>();
  clip->name = "padrao";
  clip->sampleRate = kRate;
  clip->channels = 1;
  for (int i = 0; i < frames; ++i)
    clip->samples.push_back(static_cast<float>(i % 1000 + 1) / 1000);
  return clip;
}

// The engine's frames at 60 a second, and the sound card's pulls of one buffer each time it
// has played one, as the page's callback pulls them.
struct Listening {
  engine::Engine engine;
  audio::WebAudioOutput output{engine, kRate, 2};
  std::vector<float> heard;  // channel 0 of every pull, in order
  double nextPull = 0;

  void run(double seconds) {
    const double until = engine.clock().now() + seconds;
    while (engine.clock().now() < until - 1e-9) {
      engine.frame(kFrame);
      for (; nextPull <= engine.clock().now(); nextPull += static_cast<double>(kBuffer) / kRate)
        pull();
    }
  }
  void pull(double aheadSeconds = 0.01) {
    std::vector<float> buffer(kBuffer * 2);
    output.pull(buffer, aheadSeconds);
    for (int i = 0; i < kBuffer; ++i) {
      heard.push_back(buffer[2 * i]);
      EXPECT_EQ(buffer[2 * i], buffer[2 * i + 1]) << "both channels of a mono clip";
    }
  }
  // Where the clip's samples begin in what was heard, checking that all follow in order.
  std::ptrdiff_t heardOnce(const engine::AudioClip& clip) const {
    auto first = std::find_if(heard.begin(), heard.end(), [](float s) { return s != 0; });
    EXPECT_NE(first, heard.end()) << "nothing was heard";
    if (first == heard.end()) return -1;
    const auto at = first - heard.begin();
    EXPECT_GE(heard.end() - first, static_cast<std::ptrdiff_t>(clip.samples.size()));
    int wrong = 0;
    for (std::size_t i = 0; i < clip.samples.size() && first + i < heard.end(); ++i)
      wrong += first[i] != clip.samples[i];
    EXPECT_EQ(wrong, 0) << "samples heard out of place";
    const auto after = first + std::min(clip.samples.size(), std::size_t(heard.end() - first));
    EXPECT_TRUE(std::all_of(after, heard.end(), [](float s) { return s == 0; }))
        << "heard again after its end";
    return at;
  }
};

TEST(WebAudioOutput, ASoundIsHeardWholeFromItsFirstSample) {
  Listening l;
  l.run(0.5);
  const auto clip = pattern(kRate / 4);
  l.output.play({clip, false, 1});
  l.run(1.0);
  EXPECT_GE(l.heardOnce(*clip), 0);
}

// The engine's time goes by in frames, the sound card's in buffers: what is heard is the
// engine's sound a little later, never more than a buffer and the slack beyond the device's
// own delay, which the lip sync is told.
TEST(WebAudioOutput, TheDelayHeardIsAboutABufferAndIsTold) {
  Listening l;
  l.run(2.0);
  const double buffer = static_cast<double>(kBuffer) / kRate;
  EXPECT_GE(l.output.heardDelaySeconds(), buffer + 0.01);
  EXPECT_LE(l.output.heardDelaySeconds(), 2 * buffer + 3 * kFrame + 0.01);
  EXPECT_EQ(l.output.sampleRate(), kRate);
}

// A pull that finds less than a buffer of engine time waiting (the engine's frames were late)
// is silence: were it mixed, the time it took would be past when a sound starts in it, and the
// sound's beginning would be lost.
TEST(WebAudioOutput, APullAheadOfTheEngineIsSilenceAndLosesNothing) {
  Listening l;
  l.run(0.5);
  for (int i = 0; i < 4; ++i)
    l.pull();
  const auto clip = pattern(kRate / 4);
  l.output.play({clip, false, 1});
  l.run(1.0);
  EXPECT_GE(l.heardOnce(*clip), 0);
}

// While the page's context was suspended (before the first touch) no pull came: that time is
// not heard late, the next pull plays the engine's recent time.
TEST(WebAudioOutput, TimeThatWasNotPulledIsDroppedNotHeardLate) {
  Listening l;
  const auto clip = pattern(kRate * 20);
  l.output.play({clip, false, 1});
  for (int i = 0; i < 600; ++i)
    l.engine.frame(kFrame);
  l.nextPull = l.engine.clock().now();
  l.run(0.2);
  const double buffer = static_cast<double>(kBuffer) / kRate;
  EXPECT_LE(l.output.heardDelaySeconds(), 2 * buffer + 3 * kFrame + 0.01);
  // The first sample heard is the clip's at about ten seconds in, not its first.
  const float first = l.heard.front();
  const auto at = std::find(clip->samples.begin() + kRate * 9, clip->samples.end(), first);
  ASSERT_NE(at, clip->samples.end());
  EXPECT_NE(first, clip->samples.front());
}

TEST(WebAudioOutput, AStoppedSoundIsNoLongerHeard) {
  Listening l;
  const auto clip = pattern(kRate * 5);
  const auto id = l.output.play({clip, true, 1});
  l.run(0.5);
  ASSERT_TRUE(std::any_of(l.heard.begin(), l.heard.end(), [](float s) { return s != 0; }));
  l.output.stop(id);
  l.heard.clear();
  l.run(0.5);
  EXPECT_TRUE(std::all_of(l.heard.begin(), l.heard.end(), [](float s) { return s == 0; }));
}

// Node has no AudioContext: the output says so once and hears nothing.
TEST(WebAudioOutput, WithoutWebAudioNothingIsHeardAndTheLogSaysWhy) {
  engine::Engine engine;
  std::vector<std::string> lines;
  engine.log().addSink([&](engine::LogLevel, std::string_view text) { lines.emplace_back(text); });
  audio::WebAudioOutput output(engine);
  EXPECT_FALSE(output.isOpen());
  EXPECT_EQ(output.sampleRate(), 0);
  EXPECT_EQ(lines, std::vector<std::string>{
                       "audio output: nothing will be heard: the browser has no Web Audio"});
}

}  // namespace
