#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/audio/SdlMicrophone.h"
#include "platform/engine/Engine.h"
#include "tests/support/FramesUntil.h"
#include "tests/support/TempFolder.h"

namespace {

using namespace std::chrono_literals;

// SDL's disk driver reads the "microphone" from a file of raw samples in the device's format,
// at the pace of real time.
class DiskMicrophone : public testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILEIN", input_.c_str(), 1);
    setenv("SDL_DISKAUDIOFILE", "/dev/null", 1);
  }

  void write(const std::vector<float>& samples) {
    std::ofstream out(input_, std::ios::binary);
    out.write(reinterpret_cast<const char*>(samples.data()),
              static_cast<std::streamsize>(samples.size() * sizeof(float)));
  }

  TempFolder folder_{"saude-mic-"};
  const std::filesystem::path input_ = folder_ / "in.raw";
};

TEST_F(DiskMicrophone, CapturesTheDeviceIntoTheLoopingClipAtTheAskedRate) {
  // A ramp, so that every sample tells where it came from; as long as the clip, so that however
  // late the frames come, what is not yet captured is still the clip's silence.
  std::vector<float> ramp(16000 * 10);
  for (std::size_t i = 0; i < ramp.size(); ++i)
    ramp[i] = static_cast<float>(i) / 16000;
  write(ramp);
  engine::Engine e;
  audio::SdlMicrophone microphone(e);
  auto devices = microphone.devices();
  ASSERT_EQ(devices.size(), 1u);
  EXPECT_FALSE(devices[0].empty());
  auto clip = microphone.start("", true, 10, 16000);
  ASSERT_TRUE(clip);
  EXPECT_EQ(clip->sampleRate, 16000);
  EXPECT_EQ(clip->channels, 1);
  EXPECT_EQ(clip->frames(), ramp.size());
  EXPECT_TRUE(microphone.isRecording(""));
  // The disk driver delivers at the pace of the real clock, later still on a loaded machine.
  ASSERT_TRUE(framesUntil(
      e, [&] { return microphone.position("") > 3000; }, 5ms));
  std::size_t position = microphone.position("");
  ASSERT_LT(position, clip->frames());
  for (std::size_t i = 0; i < position; ++i)
    ASSERT_FLOAT_EQ(clip->samples[i], ramp[i]) << i;
  for (std::size_t i = position; i < clip->frames(); ++i)
    ASSERT_EQ(clip->samples[i], 0.0f) << i;
  microphone.end("");
  EXPECT_FALSE(microphone.isRecording(""));
  for (int i = 0; i < 10; ++i) {
    e.frame(1.0 / 60);
    std::this_thread::sleep_for(5ms);
  }
  EXPECT_EQ(microphone.position(""), position);
}

TEST_F(DiskMicrophone, WrapsAroundAShortClip) {
  // The clip's first second, then another level that can only land in it by coming round.
  std::vector<float> tone(48000, 0.75f);
  std::fill_n(tone.begin(), 1000, 0.25f);
  write(tone);
  engine::Engine e;
  audio::SdlMicrophone microphone(e);
  auto clip = microphone.start("", true, 1, 1000);
  ASSERT_TRUE(clip);
  EXPECT_EQ(clip->frames(), 1000u);
  auto near = [&](float level) {
    return std::count_if(clip->samples.begin(), clip->samples.end(),
                         [&](float s) { return std::fabs(s - level) < 0.02f; });
  };
  ASSERT_TRUE(framesUntil(
      e, [&] { return near(0.75f) > 0; }, 5ms));
  EXPECT_LT(microphone.position(""), 1000u);
  // Every sample was written once before the second second began to overwrite them.
  EXPECT_GT(near(0.25f) + near(0.75f), 900);
}

TEST_F(DiskMicrophone, AnUnknownDeviceGivesNoClip) {
  write({0.0f});
  engine::Engine e;
  audio::SdlMicrophone microphone(e);
  EXPECT_EQ(microphone.start("Microfone que não existe", true, 1, 16000), nullptr);
  EXPECT_FALSE(microphone.isRecording(""));
}

}  // namespace
