#include <gtest/gtest.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/App.h"
#include "platform/android/AndroidSystem.h"
#include "platform/audio/SilentAudioOutput.h"
#include "platform/camera/ScriptedCamera.h"
#include "platform/engine/AudioSource.h"
#include "platform/speech/ScriptedSpeechService.h"
#include "platform/speech/StreamingSpeechService.h"
#include "platform/tracking/ScriptedTracking.h"
#include "tests/support/ConsoleHarness.h"

namespace {

// A survivor that, as it is torn down with the engine, still asks two backends something.
class LastWords : public engine::ComponentOf<LastWords> {
 public:
  static constexpr std::string_view kTypeName = "LastWords";
  std::vector<std::string>* heard = nullptr;
  void onDestroy() override {
    auto* android = engine().service<android::AndroidSystem>();
    heard->push_back(android->intentStringExtra("link").value_or("none"));
    auto* output = engine().service<audio::AudioOutput>();
    output->stop(output->play({nullptr, false}));
    heard->push_back("stopped");
  }
};

TEST(Composition, BackendsOutliveTheEngineThatCallsThemWhileItGoes) {
  std::vector<std::string> heard;
  auto run = std::make_unique<ConsoleHarness>();
  auto& e = run->engine();
  auto& survivor = e.createObject("Testemunha");
  survivor.addComponent<LastWords>().heard = &heard;
  auto& voice = survivor.addComponent<engine::AudioSource>();
  auto clip = std::make_shared<engine::AudioClip>();
  clip->sampleRate = 8000;
  clip->channels = 1;
  clip->samples.assign(8000, 0.1f);
  voice.clip = clip;
  e.dontDestroyOnLoad(survivor);
  run->app().android().setIntentExtra("link", "saude://imc");
  ASSERT_EQ(run->script("frames 1\n"), 0);
  voice.play();
  EXPECT_EQ(run->backend<audio::SilentAudioOutput>().sounds().size(), 1u);
  run.reset();
  EXPECT_EQ(heard, (std::vector<std::string>{"saude://imc", "stopped"}));
}

TEST(Composition, TheConsoleGetsTheScriptedFormOfEveryBackend) {
  ConsoleHarness run;
  const Backends& b = run.app().backends();
  EXPECT_NE(b.as<tracking::ScriptedTracking>(), nullptr);
  EXPECT_NE(b.as<camera::ScriptedCamera>(), nullptr);
  EXPECT_NE(b.as<speech::ScriptedSpeechService>(), nullptr);
  EXPECT_NE(b.as<audio::SilentAudioOutput>(), nullptr);
  EXPECT_EQ(b.as<speech::StreamingSpeechService>(), nullptr);
  EXPECT_EQ(run.engine().service<tracking::TrackingSource>(), nullptr)
      << "scenes meet tracking through their image targets only";
  EXPECT_EQ(run.engine().service<camera::CameraSource>(), b.camera.get());
}

TEST(Composition, TheOptionsChooseTheSpeechService) {
  AppOptions options = ConsoleHarness::defaults();
  options.speech = "service";
  ConsoleHarness run(options);
  const Backends& b = run.app().backends();
  EXPECT_EQ(b.as<speech::ScriptedSpeechService>(), nullptr);
  ASSERT_NE(b.as<speech::StreamingSpeechService>(), nullptr);
  EXPECT_EQ(run.engine().service<speech::SpeechService>(), b.speech.get());
}

TEST(AppOptions, EveryFrontEndReadsTheSameOptions) {
  CLI::App cli;
  AppOptions options;
  addAppOptions(cli, options);
  std::vector<std::string> arguments = {"--screen", "540x960", "--fps", "30",         "--speech",
                                        "service",  "--scene", "IMC",   "--open-urls"};
  std::reverse(arguments.begin(), arguments.end());
  cli.parse(arguments);
  EXPECT_EQ(options.screenWidth, 540);
  EXPECT_EQ(options.screenHeight, 960);
  EXPECT_EQ(options.fps, 30);
  EXPECT_EQ(options.speech, "service");
  EXPECT_EQ(options.scene, "IMC");
  EXPECT_TRUE(options.openUrls);
  for (const char* screen : {"540", "540x", "x960", "540X960", "123456x1"}) {
    CLI::App again;
    AppOptions other;
    addAppOptions(again, other);
    std::vector<std::string> bad = {screen, "--screen"};
    EXPECT_THROW(again.parse(bad), CLI::ValidationError) << screen;
  }
}

}  // namespace
