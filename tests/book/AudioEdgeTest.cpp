#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/engine/AudioClip.h"
#include "platform/engine/AudioSource.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Resources.h"
#include "platform/engine/SndfileAudioDecoder.h"
#include "tests/book/BookTestKit.h"
#include "tests/support/AllBands.h"
#include "tests/support/TempFolder.h"

namespace {

std::string packaged(const std::string& file) {
  auto bytes = engine::readWholeFile(std::filesystem::path(SAUDE_SOURCE_DIR) / "assets" / file);
  EXPECT_TRUE(bytes.ok()) << file;
  return bytes ? *bytes : std::string();
}

// The libsndfile decoder, through the interface that the engine decodes with.
const engine::AudioDecoder& decoder() {
  static const engine::SndfileAudioDecoder sndfile;
  return sndfile;
}

// The packaged greeting cut to its first third, where the assets keep it.
void writeCutSpeech(const TempFolder& root) {
  std::filesystem::create_directories(root / "Falas");
  const std::string mp3 = packaged("Falas/DrSaude.mp3");
  std::ofstream(root / "Falas/DrSaude.mp3", std::ios::binary) << mp3.substr(0, mp3.size() / 3);
}

struct Broken {
  const char* what;
  std::string bytes;
  const char* message;
};

TEST(AudioDecoding, TruncatedOrCorruptStreamsFailSayingWhy) {
  const std::string wav = packaged("Sons/Click.wav");
  const std::string mp3 = packaged("Falas/DrSaude.mp3");
  std::string damaged = mp3;
  for (std::size_t i = 2000; i < damaged.size(); i += 7)
    damaged[i] = static_cast<char>(damaged[i] ^ 0x5a);
  for (const Broken& c : {
           Broken{"WAV cut in its data", wav.substr(0, wav.size() / 2), "truncated"},
           Broken{"WAV cut in its header", wav.substr(0, 30), "cannot decode"},
           Broken{"not a sound at all", "RIFF and then some text", "cannot decode"},
           Broken{"MP3 cut in half", mp3.substr(0, mp3.size() / 2), "truncated or corrupt"},
           Broken{"MP3 with damaged frames", damaged, "truncated or corrupt"},
           Broken{"empty body", "", "cannot decode"},
       }) {
    auto clip = decoder().decode(c.bytes, "Falas/Teste");
    ASSERT_FALSE(clip.ok()) << c.what;
    EXPECT_NE(clip.error().message.find("audio Falas/Teste: "), std::string::npos) << c.what;
    EXPECT_NE(clip.error().message.find(c.message), std::string::npos)
        << c.what << ": " << clip.error().message;
  }
}

TEST(AudioDecoding, WholePackagedClipsDecodeInFull) {
  auto wav = decoder().decode(packaged("Sons/Click.wav"), "Sons/Click");
  ASSERT_TRUE(wav.ok()) << wav.error().message;
  EXPECT_EQ((*wav)->frames(), 1200u);  // 25 ms at 48 kHz
  auto mp3 = decoder().decode(packaged("Falas/DrSaude.mp3"), "Falas/DrSaude");
  ASSERT_TRUE(mp3.ok()) << mp3.error().message;
  EXPECT_EQ((*mp3)->sampleRate, 48000);
  EXPECT_GT((*mp3)->length(), 3.0);
  EXPECT_LT((*mp3)->length(), 6.0);
}

TEST(AudioDecoding, ACutFileInTheAssetsFailsToLoadByResourcePath) {
  const TempFolder root("saude-audio-");
  writeCutSpeech(root);
  engine::Resources resources;
  resources.setRoot(root.path());
  auto clip = engine::loadAudioClip(resources, "Falas/DrSaude");
  ASSERT_FALSE(clip.ok());
  EXPECT_EQ(clip.error().message.rfind("audio Falas/DrSaude: truncated or corrupt: ", 0), 0u)
      << clip.error().message;
  EXPECT_FALSE(engine::loadAudioClip(resources, "Falas/Nenhuma"));
}

// A scene's clips are decoded when first played, once for every user of the same path.
TEST(AudioDecoding, PackagedClipsAreDecodedOnFirstPlayOnceForEveryUser) {
  engine::Engine engine;
  engine.resources().setRoot(std::filesystem::path(SAUDE_SOURCE_DIR) / "assets");
  auto first = engine.resources().audioClip("Sons/Click");
  auto second = engine.resources().audioClip("Sons/Click");
  ASSERT_TRUE(first.ok() && second.ok());
  EXPECT_EQ(*first, *second);
  EXPECT_EQ((*first)->frames(), 0u) << "decoded before it was played";
  EXPECT_FALSE(engine.resources().audioClip("Sons/Nenhum").ok());

  auto& a = engine.createObject("a").addComponent<engine::AudioSource>();
  auto& b = engine.createObject("b").addComponent<engine::AudioSource>();
  a.clip = b.clip = *first;
  a.play();
  b.play();
  EXPECT_TRUE(a.isPlaying() && b.isPlaying());
  auto played = engine::playableClip(*first);
  auto eager = engine::loadAudioClip(engine.resources(), "Sons/Click");
  ASSERT_TRUE(played.ok() && *played && eager.ok());
  EXPECT_EQ((*played)->samples, (*eager)->samples);
  EXPECT_EQ((*played)->sampleRate, (*eager)->sampleRate);
  EXPECT_EQ(engine::playableClip(*first)->get(), played->get()) << "decoded a second time";
}

TEST(AudioDecoding, AClipThatFailsOnFirstPlayLogsOnceAndPlaysNothing) {
  const TempFolder root("saude-lazy-");
  writeCutSpeech(root);
  engine::Engine engine;
  engine::MemoryLog log(engine.log());
  engine.resources().setRoot(root.path());
  auto clip = engine.resources().audioClip("Falas/DrSaude");
  ASSERT_TRUE(clip.ok()) << "the file is there; it is decoded only when played";
  auto& source = engine.createObject("voz").addComponent<engine::AudioSource>();
  source.clip = *clip;
  for (int play = 0; play < 3; ++play) {
    source.play();
    engine.runFrames(2, 1.0 / 60);
    EXPECT_FALSE(source.isPlaying());
  }
  int errors = 0;
  for (const auto& line : log.lines())
    errors += line.text.rfind("audio Falas/DrSaude: truncated or corrupt: ", 0) == 0;
  EXPECT_EQ(errors, 1);
}

struct Fonte {
  engine::Engine engine;
  engine::AudioSource& source = engine.createObject("voz").addComponent<engine::AudioSource>();
  void frames(int n) { engine.runFrames(n, 1.0 / 60); }
  // All 256 bands of what the source plays now.
  std::vector<float> bands() const {
    std::vector<float> out(allBands().size(), 1.0f);
    source.bandMagnitudes(allBands(), out);
    return out;
  }
  bool silent() const {
    const auto all = bands();
    return std::all_of(all.begin(), all.end(), [](float band) { return band == 0; });
  }
};

TEST(AudioSource, AClipOfNoSamplesPlaysNothing) {
  auto empty = engine::decodeAudioMemory(book_test::wavBytes({}, 48000), "vazio");
  ASSERT_TRUE(empty.ok()) << empty.error().message;
  EXPECT_EQ((*empty)->frames(), 0u);
  for (bool loop : {false, true}) {
    Fonte fonte;
    fonte.source.clip = *empty;
    fonte.source.loop = loop;
    fonte.source.play();
    fonte.frames(1);
    EXPECT_FALSE(fonte.source.isPlaying());
    EXPECT_EQ(fonte.source.time(), 0);
    EXPECT_TRUE(fonte.silent());
  }
}

TEST(AudioSource, SpectrumIsAllZerosWhileNothingPlays) {
  Fonte fonte;
  EXPECT_TRUE(fonte.silent()) << "no clip";
  fonte.source.play();
  EXPECT_TRUE(fonte.silent()) << "played without a clip";
  fonte.source.clip = book_test::sineClip(937.5, 0.5f, 0.2);
  EXPECT_TRUE(fonte.silent()) << "clip set, not started";
  fonte.source.play();
  fonte.frames(2);
  EXPECT_FALSE(fonte.silent());
  fonte.source.stop();
  EXPECT_TRUE(fonte.silent()) << "stopped";
  fonte.source.play();
  fonte.frames(30);
  EXPECT_FALSE(fonte.source.isPlaying());
  EXPECT_TRUE(fonte.silent()) << "ended";
}

TEST(AudioSource, SpectrumMatchesTheSineAtItsPlayPosition) {
  Fonte fonte;
  fonte.source.clip = book_test::sineClip(20 * 48000.0 / 512, 1.0f, 0.5);
  fonte.source.play();
  fonte.frames(3);
  const auto bands = fonte.bands();
  EXPECT_NEAR(bands[20], 0.5f, 0.01f);
  EXPECT_NEAR(bands[19], 0.0f, 0.01f);
  EXPECT_NEAR(bands[21], 0.0f, 0.01f);
}

}  // namespace
