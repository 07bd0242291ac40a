#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <thread>

#include "AppServer.h"
#include "SpeechServer.h"
#include "online/CapturaVoz.h"
#include "platform/audio/SdlAudioOutput.h"
#include "platform/audio/SdlMicrophone.h"
#include "platform/engine/AudioSource.h"
#include "tests/support/ConsoleHarness.h"
#include "tests/support/FramesUntil.h"
#include "tests/support/TempFolder.h"

namespace {

using namespace std::chrono_literals;

constexpr const char* kKey = "chave-do-caminho-todo";
const std::filesystem::path kFixtures = SAUDE_SPEECH_FIXTURES;

// The recording as SDL's disk driver reads a microphone: raw float samples at the rate the
// voice input records at.
void writeMicrophoneFile(const std::filesystem::path& file, const engine::AudioClip& clip,
                         int rate) {
  std::ofstream out(file, std::ios::binary);
  const double step = static_cast<double>(clip.sampleRate) / rate;
  for (std::size_t i = 0; i * step < clip.frames(); ++i) {
    float s = engine::sampleAt(clip, i * step, 0, false);
    out.write(reinterpret_cast<const char*>(&s), sizeof s);
  }
}

// A person says "estou com dor de cabeça" into the microphone (a WAV through SDL's disk
// driver); the streaming client sends it to the reference speech server; its transcript lands
// in the search label, the app server's topics are listed, and the chosen topic's first
// question is heard through the audio output (SDL's disk driver again).
TEST(WholeVoicePath, FromTheMicrophoneToTheFirstSpokenQuestion) {
  const TempFolder folder("saude-caminho-");
  auto phrase = engine::decodeAudioFile(kFixtures / "dor-de-cabeca.wav", "fala");
  ASSERT_TRUE(phrase.ok());
  writeMicrophoneFile(folder / "microfone.raw", **phrase, 22050);
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILEIN", (folder / "microfone.raw").c_str(), 1);
  setenv("SDL_DISKAUDIOFILE", (folder / "alto-falante.raw").c_str(), 1);

  AppServer app(std::filesystem::path(SAUDE_SOURCE_DIR) / "tools/app-server/content");
  ASSERT_TRUE(app.listen("127.0.0.1", 0));
  SpeechServer speech(kFixtures, kKey);
  ASSERT_TRUE(speech.listen("127.0.0.1", 0));
  std::ifstream in(ConsoleHarness::assets() / "settings.json");
  auto settings = nlohmann::ordered_json::parse(in);
  settings["appServerBaseUrl"] = "http://127.0.0.1:" + std::to_string(app.boundPort());
  settings["speechServiceUrl"] = "http://127.0.0.1:" + std::to_string(speech.boundPort()) + "/fala";
  std::ofstream(folder / "settings.json") << settings.dump();
  AppOptions options = ConsoleHarness::defaults();
  options.settings = folder / "settings.json";
  options.speech = AppOptions::Speech::Service;
  options.microphone = AppOptions::Microphone::Device;
  options.audio = AppOptions::Audio::Device;
  setenv("SAUDE_SPEECH_APIKEY", kKey, 1);
  {
    ConsoleHarness run(options);
    auto& e = run.engine();
    auto* microphone = run.app().backends().as<audio::SdlMicrophone>();
    auto* output = run.app().backends().as<audio::SdlAudioOutput>();
    ASSERT_TRUE(microphone && output && output->isOpen());
    EXPECT_NE(run.script("mic off\n"), 0) << "the microphone is the device's";
    ASSERT_EQ(run.script("press btInteligenciaArtificial\npress btAudioVoz\n"), 0) << run.err();
    auto* voz = e.find("Canvas/CapturaVoz")->getComponent<CapturaVoz>();
    // Real time: the disk driver hears the recording at its own pace.
    auto realTimeUntil = [&](const std::function<bool()>& done, std::chrono::seconds limit) {
      return framesUntil(e, done, 16ms, limit);
    };
    ASSERT_TRUE(
        realTimeUntil([&] { return voz->ifield->text() == "estou com dor de cabeça"; }, 60s))
        << voz->ResultsField->text();
    EXPECT_EQ(voz->ResultsField->text(), "estou com dor de cabeça");
    EXPECT_FALSE(microphone->isRecording(""));
    // The question is heard once a second of it is queued, so slow frames leave no gap in it.
    output->setPaused(true);
    ASSERT_EQ(
        run.script("settle\npress Canvas/ObjList/ObjRootPosic/ObjParent/ObjListaBt(Clone)/Bt\n"
                   "settle\n"),
        0)
        << run.err();
    auto* pergunta = e.find("Canvas/audio")->getComponent<engine::AudioSource>();
    ASSERT_TRUE(pergunta && pergunta->isPlaying());
    EXPECT_EQ(pergunta->clip->name, "2_null");
    // A second of the question played along the engine clock, however slowly the frames come.
    ASSERT_TRUE(
        realTimeUntil([&] { return !pergunta->isPlaying() || pergunta->time() >= 1; }, 60s));
    output->setPaused(false);
    output->drain(60s);
  }
  unsetenv("SAUDE_SPEECH_APIKEY");

  // Heard: the microphone's ready click, then the question; its last second is the question's
  // first, and it is speech, not silence.
  std::ifstream heard(folder / "alto-falante.raw", std::ios::binary);
  std::vector<float> left;
  for (float s[2]; heard.read(reinterpret_cast<char*>(s), sizeof s);)
    left.push_back(s[0]);
  ASSERT_GT(left.size(), 48000u);
  std::size_t last = left.size();
  while (last > 0 && left[last - 1] == 0.0f)
    --last;
  ASSERT_GT(last, 24000u);
  double energy = 0;
  for (std::size_t i = last - 24000; i < last; ++i)
    energy += left[i] * left[i];
  EXPECT_GT(std::sqrt(energy / 24000), 0.02);
}

}  // namespace
