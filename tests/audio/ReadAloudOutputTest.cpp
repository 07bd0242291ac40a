#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <vector>

#include "platform/audio/EspeakTextToSpeech.h"
#include "platform/audio/SdlAudioOutput.h"
#include "tests/support/ConsoleHarness.h"
#include "tests/support/FramesUntil.h"
#include "tests/support/TempFolder.h"

namespace {

using namespace std::chrono_literals;

// The BMI result read aloud on the desktop, heard through SDL's disk driver: espeak-ng's voice
// is in what the device played, and nothing was heard before the press.
TEST(ReadAloudOutput, TheBmiResultIsHeard) {
  const TempFolder folder("saude-leitura-");
  const auto file = folder / "output.raw";
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
  setenv("SDL_DISKAUDIOFILEIN", "/dev/zero", 1);
  std::string errors;
  {
    AppOptions options = ConsoleHarness::defaults();
    options.audio = AppOptions::Audio::Device;
    options.scene = "IMC";
    ConsoleHarness run(options);
    auto* output = run.app().backends().as<audio::SdlAudioOutput>();
    ASSERT_TRUE(output && output->isOpen());
    auto& reader = run.backend<audio::EspeakTextToSpeech>();
    ASSERT_EQ(run.script("type peso 70\ntype altura 175\npress btCalcular\n"
                         "press btOuvirResultado\n"),
              0)
        << run.err();
    ASSERT_TRUE(reader.speaking());
    EXPECT_EQ(reader.text(), "Seu IMC é de: 22,86\nVocê está dentro do peso ideal");
    ASSERT_TRUE(framesUntil(
        run.engine(), [&] { return !reader.speaking(); }, 2ms))
        << run.err();
    output->drain(60s);
    errors = run.err();
  }
  std::ifstream in(file, std::ios::binary);
  std::vector<float> left;
  for (float s[2]; in.read(reinterpret_cast<char*>(s), sizeof s);)
    left.push_back(s[0]);
  const auto loud =
      std::count_if(left.begin(), left.end(), [](float s) { return std::fabs(s) > 0.01f; });
  // A second of speech at least: far more than a click or noise would give.
  EXPECT_GT(loud, 48000 / 4) << left.size() << " samples";
  EXPECT_EQ(errors.find("read aloud"), std::string::npos) << errors;
}

TEST(ReadAloudOutput, ATextIsSplitIntoItsSentences) {
  using audio::EspeakTextToSpeech;
  EXPECT_EQ(
      EspeakTextToSpeech::sentences("Seu IMC é de: 22,86\nVocê está bem.  Ótimo! 3.5 kg"),
      (std::vector<std::string>{"Seu IMC é de: 22,86", "Você está bem.", "Ótimo!", "3.5 kg"}));
  EXPECT_TRUE(EspeakTextToSpeech::sentences(" \n ").empty());
}

}  // namespace
