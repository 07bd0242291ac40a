#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/audio/SdlMicrophone.h"
#include "platform/engine/Engine.h"

namespace {

using namespace std::chrono_literals;

// SDL's disk driver reads the "microphone" from a file of raw samples in the device's format,
// at the pace of real time.
class DiskMicrophone : public testing::Test {
 protected:
  void SetUp() override {
    input_ = std::filesystem::temp_directory_path() /
             ("saude-mic-" + std::to_string(::getpid()) + ".raw");
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILEIN", input_.c_str(), 1);
    setenv("SDL_DISKAUDIOFILE", "/dev/null", 1);
  }
  void TearDown() override { std::filesystem::remove(input_); }

  void write(const std::vector<float>& samples) {
    std::ofstream out(input_, std::ios::binary);
    out.write(reinterpret_cast<const char*>(samples.data()),
              static_cast<std::streamsize>(samples.size() * sizeof(float)));
  }

  // Frames of 1/60 s of engine time, paced by the real clock as the disk driver is.
  void runFor(engine::Engine& e, std::chrono::milliseconds time) {
    auto until = std::chrono::steady_clock::now() + time;
    while (std::chrono::steady_clock::now() < until) {
      e.frame(1.0 / 60);
      std::this_thread::sleep_for(5ms);
    }
  }

  std::filesystem::path input_;
};

TEST_F(DiskMicrophone, CapturesTheDeviceIntoTheLoopingClipAtTheAskedRate) {
  // A ramp, so that every sample tells where it came from.
  std::vector<float> ramp(16000);
  for (std::size_t i = 0; i < ramp.size(); ++i)
    ramp[i] = static_cast<float>(i) / 16000;
  write(ramp);
  engine::Engine e;
  audio::SdlMicrophone microphone(e);
  auto devices = microphone.devices();
  ASSERT_EQ(devices.size(), 1u);
  EXPECT_FALSE(devices[0].empty());
  auto clip = microphone.start("", true, 1, 16000);
  ASSERT_TRUE(clip);
  EXPECT_EQ(clip->sampleRate, 16000);
  EXPECT_EQ(clip->channels, 1);
  EXPECT_EQ(clip->frames(), 16000u);
  EXPECT_TRUE(microphone.isRecording(""));
  runFor(e, 450ms);
  std::size_t position = microphone.position("");
  EXPECT_GT(position, 3000u);
  EXPECT_LT(position, 12000u);
  for (std::size_t i = 0; i < position; ++i)
    ASSERT_FLOAT_EQ(clip->samples[i], ramp[i]) << i;
  for (std::size_t i = position; i < clip->frames(); ++i)
    ASSERT_EQ(clip->samples[i], 0.0f) << i;
  microphone.end("");
  EXPECT_FALSE(microphone.isRecording(""));
  runFor(e, 50ms);
  EXPECT_EQ(microphone.position(""), position);
}

TEST_F(DiskMicrophone, WrapsAroundAShortClip) {
  std::vector<float> tone(48000, 0.25f);
  write(tone);
  engine::Engine e;
  audio::SdlMicrophone microphone(e);
  auto clip = microphone.start("", true, 1, 1000);
  ASSERT_TRUE(clip);
  EXPECT_EQ(clip->frames(), 1000u);
  runFor(e, 1200ms);
  // More than a second went into a one-second clip: the position came round again.
  EXPECT_LT(microphone.position(""), 1000u);
  int level = 0;
  for (float s : clip->samples)
    level += std::fabs(s - 0.25f) < 0.02f;
  EXPECT_GT(level, 900);
}

TEST_F(DiskMicrophone, AnUnknownDeviceGivesNoClip) {
  write({0.0f});
  engine::Engine e;
  audio::SdlMicrophone microphone(e);
  EXPECT_EQ(microphone.start("Microfone que não existe", true, 1, 16000), nullptr);
  EXPECT_FALSE(microphone.isRecording(""));
}

}  // namespace
