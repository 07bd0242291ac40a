#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/tracking/CameraTracking.h"
#include "platform/web/BrowserCamera.h"
#include "platform/web/BrowserMicrophone.h"
#include "platform/web/RecognitionPacer.h"
#include "tests/support/ConsoleHarness.h"

namespace {

using tracking::RecognitionPacer;

struct PacedStep {
  double share;
  double start, end;  // the step before, in milliseconds
  double asked;       // when the next is asked for
  bool due;
};

class PacerCase : public testing::TestWithParam<PacedStep> {};

TEST_P(PacerCase, TheNextStepWaitsForTheShareOfTheTimeSpent) {
  const PacedStep c = GetParam();
  RecognitionPacer pacer(c.share);
  ASSERT_TRUE(pacer.due(c.start));
  pacer.ran(c.start, c.end);
  EXPECT_EQ(pacer.due(c.asked), c.due);
}

INSTANTIATE_TEST_SUITE_P(RecognitionPacer, PacerCase,
                         testing::Values(
                             // A 40 ms search at half the time: nothing for the next 40 ms.
                             PacedStep{0.5, 100, 140, 140, false},
                             PacedStep{0.5, 100, 140, 179.9, false},
                             PacedStep{0.5, 100, 140, 180, true},
                             // A step that found no new frame cost nothing and holds nothing up.
                             PacedStep{0.5, 100, 100, 100, true},
                             // A quarter of the time: three times as long again.
                             PacedStep{0.25, 0, 10, 39, false}, PacedStep{0.25, 0, 10, 40, true},
                             // All of the time: the next frame may step again.
                             PacedStep{1.0, 0, 16, 16, true}),
                         [](const testing::TestParamInfo<PacedStep>& info) {
                           const PacedStep& c = info.param;
                           return "share" + std::to_string(int(c.share * 100)) + "_spent" +
                                  std::to_string(int(c.end - c.start)) + "ms_asked" +
                                  std::to_string(int((c.asked - c.start) * 10)) + "tenths";
                         });

TEST(RecognitionPacer, RunsTheStepOnlyWhenItIsDue) {
  RecognitionPacer pacer;
  int steps = 0;
  pacer.run([&] { ++steps; });
  EXPECT_EQ(steps, 1);
  // A step that cost nothing leaves the next due at once.
  pacer.run([&] { ++steps; });
  EXPECT_EQ(steps, 2);
}

// The app's runs as the page starts them, under node, which has no camera and no microphone:
// the browser's forms are chosen and say so in one line each, as a camera or a microphone that
// cannot open does.
AppOptions deviceOptions() {
  AppOptions options = ConsoleHarness::defaults();
  options.camera = "0";
  options.microphone = AppOptions::Microphone::Device;
  return options;
}

int countLines(const ConsoleHarness& run, const std::string& start) {
  int count = 0;
  for (const auto& line : run.logLines())
    if (line.rfind(start, 0) == 0) ++count;
  return count;
}

TEST(BrowserMedia, AWebcamIsTheBrowsersCameraUnderTheRecogniser) {
  ConsoleHarness run(deviceOptions());
  EXPECT_NO_THROW(run.backend<camera::BrowserCamera>());
  EXPECT_NO_THROW(run.backend<tracking::CameraTracking>());
  EXPECT_NO_THROW(run.backend<speech::BrowserMicrophone>());
  EXPECT_EQ(run.backend<camera::BrowserCamera>().name(), "0");
}

TEST(BrowserMedia, ACameraThatCannotOpenIsOneLineAndNoFrames) {
  ConsoleHarness run(deviceOptions());
  auto& camera = run.backend<camera::BrowserCamera>();
  camera.open();
  ASSERT_EQ(run.script("frames 3\n"), 0);
  const std::string line =
      "E camera: cannot open webcam 0: the browser gives no camera here "
      "(navigator.mediaDevices.getUserMedia)";
  EXPECT_TRUE(run.logged(line)) << run.err();
  EXPECT_EQ(countLines(run, "E camera: cannot open webcam 0"), 1);
  EXPECT_FALSE(camera.isOpen());
  EXPECT_EQ(camera.latestFrame(), nullptr);
  // The next opening (the screen opened again) asks again.
  camera.open();
  ASSERT_EQ(run.script("frames 1\n"), 0);
  EXPECT_EQ(countLines(run, "E camera: cannot open webcam 0"), 2);
}

TEST(BrowserMedia, AMicrophoneThatCannotOpenStopsRecordingInOneLine) {
  ConsoleHarness run(deviceOptions());
  auto& microphone = run.backend<speech::BrowserMicrophone>();
  auto clip = microphone.start("", true, 1, 22050);
  ASSERT_NE(clip, nullptr);
  EXPECT_EQ(clip->sampleRate, 22050);
  EXPECT_EQ(clip->samples.size(), 22050u);
  // Until the browser answers, the microphone is starting.
  EXPECT_TRUE(microphone.isRecording(""));
  ASSERT_EQ(run.script("frames 1\n"), 0);
  EXPECT_FALSE(microphone.isRecording(""));
  EXPECT_EQ(microphone.position(""), 0u);
  EXPECT_TRUE(microphone.devices().empty());
  EXPECT_TRUE(
      run.logged("E microphone: cannot open the default: the browser gives no microphone "
                 "here (navigator.mediaDevices.getUserMedia)"))
      << run.err();
  EXPECT_EQ(countLines(run, "E microphone: cannot open"), 1);
}

TEST(BrowserMedia, TheMicrophoneStartsAsTheVoiceInputAsks) {
  ConsoleHarness run(deviceOptions());
  auto& microphone = run.backend<speech::BrowserMicrophone>();
  EXPECT_EQ(microphone.start("", true, 0, 22050), nullptr);
  EXPECT_EQ(microphone.start("", true, 1, 0), nullptr);
  EXPECT_FALSE(microphone.isRecording(""));
  auto clip = microphone.start("", false, 2, 16000);
  ASSERT_NE(clip, nullptr);
  EXPECT_EQ(clip->samples.size(), 32000u);
  microphone.end("");
  EXPECT_FALSE(microphone.isRecording(""));
}

}  // namespace
