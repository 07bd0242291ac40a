#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/audio/SdlAudioOutput.h"
#include "platform/engine/AudioSource.h"
#include "tests/support/ConsoleHarness.h"
#include "tests/support/TempFolder.h"

namespace {

using namespace std::chrono_literals;

// The book camera heard through SDL's disk driver: the doctor's speech is in the output while
// his cover is found, and silence follows its loss.
TEST(AvatarSpeechOutput, TheSpeechIsHeardWhileTheCoverIsFoundAndSilenceAfter) {
  const TempFolder folder("saude-avatar-");
  const auto file = folder / "output.raw";
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
  setenv("SDL_DISKAUDIOFILEIN", "/dev/zero", 1);
  engine::AudioClipPtr speech;
  {
    AppOptions options = ConsoleHarness::defaults();
    options.audio = AppOptions::Audio::Device;
    ConsoleHarness run(options);
    auto* output = run.app().backends().as<audio::SdlAudioOutput>();
    ASSERT_TRUE(output && output->isOpen());
    // Heard only once all is queued, so that frames slower than real time leave no gaps.
    output->setPaused(true);
    // The doctor enters for a second, then waves and speaks; the cover is lost 0.8 s later.
    ASSERT_EQ(run.script("press btRealidadeAumentada\npress btAbrirCamera\n"
                         "track Capalivro TRACKED\nwait 1.8\n"),
              0)
        << run.err();
    run.engine().forEachObject([&](engine::SceneObject& object) {
      auto* source = object.getComponent<engine::AudioSource>();
      if (!source || !source->isPlaying()) return;
      // A scene's clip is decoded on its first play: the samples heard are its decoding.
      auto heard = engine::playableClip(source->clip);
      if (heard && *heard && (*heard)->length() > 1) speech = *heard;
    });
    ASSERT_TRUE(speech);
    ASSERT_EQ(run.script("track Capalivro NO_POSE\nwait 0.5\n"), 0) << run.err();
    output->setPaused(false);
    output->drain(60s);
  }
  std::ifstream in(file, std::ios::binary);
  std::vector<float> left;
  for (float s[2]; in.read(reinterpret_cast<char*>(s), sizeof s);)
    left.push_back(s[0]);

  auto loud = [](float s) { return std::fabs(s) > 1e-4f; };
  auto first = std::find_if(left.begin(), left.end(), loud);
  auto last = std::find_if(left.rbegin(), left.rend(), loud).base();
  ASSERT_LT(first, last);
  // What is heard is the speech clip itself, from its beginning (its leading silence aside).
  const double step = static_cast<double>(speech->sampleRate) / 48000;
  std::size_t offset = 0;
  while (offset < speech->frames() && !loud(speech->samples[offset * speech->channels]))
    ++offset;
  double worst = 0;
  for (std::size_t i = 0; i < 4800; ++i)
    worst = std::max<double>(
        worst, std::fabs(first[i] - engine::sampleAt(*speech, offset + i * step, 0, false)));
  EXPECT_LT(worst, 0.05);
  // It sounds until the cover is lost, 0.8 s after it began (the words may pause before), and
  // not after.
  const double heard = static_cast<double>(last - first) / 48000;
  const double expected = 0.8 - static_cast<double>(offset) / speech->sampleRate;
  EXPECT_LE(heard, expected + 1.0 / 60);
  EXPECT_GT(heard, expected / 2);
  // After the loss: silence to the end.
  EXPECT_GE(left.end() - last, static_cast<std::ptrdiff_t>(0.45 * 48000));
}

}  // namespace
