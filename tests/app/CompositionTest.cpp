/*
 * Checks how the app is put together and how its command line is read. The Composition tests build
 * a ConsoleHarness from AppOptions, then look at the same backends from three sides: the concrete
 * types held in Backends, the interfaces the engine hands out as services, and the ConsoleControls
 * that drive the scripted forms. The AppOptions tests need no harness: they pass arguments through
 * parse or parsed and compare the resulting fields. Harnesses and options are built afresh, so no
 * state passes from one test to the next.
 */
#include <gtest/gtest.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <chrono>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "app/App.h"
#include "platform/android/AndroidSystem.h"
#include "platform/android/DesktopAndroid.h"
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
  // Points at a vector owned by the test. It must be set before the engine goes down, as onDestroy
  // uses it unchecked, and the vector must outlive the engine.
  std::vector<std::string>* heard = nullptr;
  void onDestroy() override {
    auto* android = engine().service<android::AndroidSystem>();
    heard->push_back(android->intentStringExtra("link").value_or("none"));
    auto* output = engine().service<engine::AudioOutput>();
    // A null clip is enough here: the point is that both play and stop reach an output that still
    // exists, not that anything sounds.
    output->stop(output->play({nullptr, false}));
    heard->push_back("stopped");
  }
};

TEST(Composition, BackendsOutliveTheEngineThatCallsThemWhileItGoes) {
  // Declared before the harness so that it is destroyed after it, even when a failed ASSERT leaves
  // the test early and teardown writes here.
  std::vector<std::string> heard;
  // Held by pointer so that the test can destroy the harness itself and then look at what was
  // heard during the teardown.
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
  // Keeps the object through scene loads, so that it is still there to be destroyed with the
  // engine.
  e.dontDestroyOnLoad(survivor);
  run->backend<android::DesktopAndroid>().setIntentExtra("link", "saude://imc");
  ASSERT_EQ(run->script("frames 1\n"), 0);
  voice.play();
  // The clip lasts one second (8000 samples at 8000 Hz) and no frame runs after play, so the
  // engine goes down with a sound still in the output.
  EXPECT_EQ(run->backend<audio::SilentAudioOutput>().sounds().size(), 1u);
  run.reset();
  // The link shows that the system backend still answered; "stopped" is pushed only after the
  // calls on the audio output have returned.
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
  // The tracking backend exists, as checked above, yet is deliberately not offered as an engine
  // service. The camera below is, and must be the very object that Backends holds.
  EXPECT_EQ(run.engine().service<tracking::TrackingSource>(), nullptr)
      << "scenes meet tracking through their image targets only";
  EXPECT_EQ(run.engine().service<camera::CameraSource>(), b.camera.get());
}

TEST(Composition, TheOptionsChooseTheSpeechService) {
  AppOptions options = ConsoleHarness::defaults();
  options.speech = AppOptions::Speech::Service;
  ConsoleHarness run(options);
  const Backends& b = run.app().backends();
  EXPECT_EQ(b.as<speech::ScriptedSpeechService>(), nullptr);
  ASSERT_NE(b.as<speech::StreamingSpeechService>(), nullptr);
  EXPECT_EQ(run.engine().service<speech::SpeechService>(), b.speech.get());
}

// The launch intent of the package, asked of the system as the app asks it.
bool launchable(android::AndroidSystem& system, const std::string& package) {
  auto activity = system.playerClass()->getStatic("currentActivity");
  auto manager = (*activity)->call("getPackageManager", {});
  auto intent = (*manager)->call("getLaunchIntentForPackage", {package});
  // Taken before the handles are disposed. A null intent is the answer for a package that is not
  // installed.
  const bool found = *intent != nullptr;
  // The handles are released by hand; the null check is needed because the intent is null for a
  // package that cannot be launched.
  for (const auto& handle : {*activity, *manager, *intent}) {
    if (handle) handle->dispose();
  }
  return found;
}

TEST(Composition, TheConsoleControlsReachTheScriptedBackendsThroughTheirInterfaces) {
  AppOptions options = ConsoleHarness::defaults();
  options.scene = "livros";
  ConsoleHarness run(options);
  ConsoleControls& controls = run.app().controls();
  using Backend = ConsoleControls::Backend;
  for (Backend backend :
       {Backend::System, Backend::Tracking, Backend::Speech, Backend::Microphone}) {
    EXPECT_TRUE(controls.scripts(backend)) << static_cast<int>(backend);
  }
  auto& system = *run.engine().service<android::AndroidSystem>();
  controls.install("org.example.teleconsulta");
  EXPECT_TRUE(launchable(system, "org.example.teleconsulta"));
  controls.uninstall("org.example.teleconsulta");
  EXPECT_FALSE(launchable(system, "org.example.teleconsulta"));

  controls.pause();
  controls.resume("saude://imc");
  EXPECT_EQ(system.intentStringExtra("link"), "saude://imc");
  // Resuming without a link must also clear the earlier one, or the app would see the old link
  // again.
  controls.resume(std::nullopt);
  EXPECT_EQ(system.intentStringExtra("link"), std::nullopt);
  // A frame is run between the pause and resume calls and the reading of the log.
  run.engine().frame(run.app().frameSeconds());
  EXPECT_TRUE(run.logged("I Application Paused"));
  EXPECT_TRUE(run.logged("I Application Resumed"));

  EXPECT_TRUE(controls.track("Capalivro", "TRACKED", "NORMAL").ok());
  // A target missing from the scene comes back as an error value with a message, not as an
  // exception.
  auto unknown = controls.track("Lua", "TRACKED", "");
  ASSERT_FALSE(unknown.ok());
  EXPECT_EQ(unknown.error().message, "track: no image target Lua in the scene");

  auto& microphone = *run.engine().service<speech::Microphone>();
  controls.microphoneOff();
  EXPECT_TRUE(microphone.devices().empty());
  controls.microphoneOn(nullptr);
  EXPECT_FALSE(microphone.devices().empty());

  EXPECT_EQ(controls.transcript(true, "dor de cabeça"), 0) << "no speech client listens yet";
  EXPECT_FALSE(controls.speechBusy(std::chrono::seconds(1)));
}

TEST(Composition, AStreamingSpeechServiceIsNotScripted) {
  AppOptions options = ConsoleHarness::defaults();
  options.speech = AppOptions::Speech::Service;
  ConsoleHarness run(options);
  ConsoleControls& controls = run.app().controls();
  EXPECT_FALSE(controls.scripts(ConsoleControls::Backend::Speech));
  EXPECT_TRUE(controls.scripts(ConsoleControls::Backend::Microphone));
  // The control can still be called when the speech service is not scripted; it then returns 0.
  EXPECT_EQ(controls.transcript(true, "dor de cabeça"), 0);
}

TEST(Composition, TheSpeechResultTimeComesFromTheSettingsOrIsFifteenSeconds) {
  using namespace std::chrono_literals;
  const TempFolder folder("saude-settings-");
  struct Case {
    std::optional<std::string> value;
    std::chrono::milliseconds expected;
    // Whether the fallback is logged. A missing value quietly gives 15 s, while "0", a word and
    // 1e9, which is above 86400, give 15 s with a complaint.
    bool complains;
  } cases[] = {
      {std::nullopt, 15s, false}, {"2.5", 2500ms, false}, {"0", 15s, true},
      {"quinze", 15s, true},      {"1e9", 15s, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value.value_or("(none)"));
    std::ifstream in(ConsoleHarness::assets() / "settings.json");
    auto settings = nlohmann::ordered_json::parse(in);
    // Removed first, so that the case without a value tests a missing key whatever the settings
    // file in the assets holds.
    settings.erase("speechResultTimeout");
    if (c.value) settings["speechResultTimeout"] = *c.value;
    // The stream is a temporary, destroyed at the end of this statement, so the file is flushed
    // and closed before the harness is given its path.
    std::ofstream(folder / "settings.json") << settings.dump();
    AppOptions options = ConsoleHarness::defaults();
    options.settings = folder / "settings.json";
    options.speech = AppOptions::Speech::Service;
    ConsoleHarness run(options);
    EXPECT_EQ(run.backend<speech::StreamingSpeechService>().resultTime(), c.expected);
    // Comparing with complains checks both ways: the message must be there for bad values and must
    // not be there for good ones.
    EXPECT_EQ(run.logged("E settings: speechResultTimeout is not a number of seconds from 0 to "
                         "86400: \"" +
                         c.value.value_or("") + "\"; using 15"),
              c.complains);
  }
}

// The choices that a command line leaves in the options.
auto choices(const AppOptions& o) {
  return std::tuple(o.platform, o.speech, o.audio, o.microphone);
}

// Parses the arguments into options, as a front end does; throws what CLI11 throws.
void parse(AppOptions& options, std::vector<std::string> arguments) {
  CLI::App cli;
  addAppOptions(cli, options);
  // CLI11 takes a vector of arguments last first, as it pops them from the back: {"--seed", "42"}
  // must go in as {"42", "--seed"}.
  std::reverse(arguments.begin(), arguments.end());
  cli.parse(arguments);
}

// Works on its own copy of start, so the caller's options stay as they were. When parsing throws,
// that copy is lost; tests that look at the options after a refusal call parse instead.
AppOptions parsed(AppOptions start, std::vector<std::string> arguments) {
  parse(start, std::move(arguments));
  return start;
}

TEST(AppOptions, EveryFrontEndReadsTheSameOptions) {
  AppOptions options = parsed({}, {"--screen", "540x960", "--fps", "30", "--speech", "service",
                                   "--scene", "IMC", "--open-urls"});
  EXPECT_EQ(options.screenWidth, 540);
  EXPECT_EQ(options.screenHeight, 960);
  EXPECT_EQ(options.fps, 30);
  EXPECT_EQ(options.speech, AppOptions::Speech::Service);
  EXPECT_EQ(options.scene, "IMC");
  EXPECT_TRUE(options.openUrls);
  // Both sides need digits and the separator is a small x. 123456x1 has that form and is refused
  // all the same.
  for (const char* screen : {"540", "540x", "x960", "540X960", "123456x1"}) {
    EXPECT_THROW(parsed({}, {"--screen", screen}), CLI::ValidationError) << screen;
  }
}

TEST(AppOptions, TheSeedIsAnyWholeNumberOf64BitsAndNothingElse) {
  EXPECT_EQ(parsed({}, {"--seed", "0"}).seed, 0u);
  EXPECT_EQ(parsed({}, {"--seed", "42"}).seed, 42u);
  // This is 2^64 - 1, the largest value that fits; the list below includes 2^64, one past it.
  EXPECT_EQ(parsed({}, {"--seed", "18446744073709551615"}).seed, 18446744073709551615u);
  for (const char* seed : {"999999999999999999999", "18446744073709551616", "-1", "0x10", "1e3",
                           " 5", "5 ", "+5", "", "sete"}) {
    AppOptions options;
    try {
      parse(options, {"--seed", seed});
      ADD_FAILURE() << "accepted --seed \"" << seed << "\"";
    } catch (const CLI::ValidationError& error) {
      // The argument is quoted back unaltered, spaces included, so " 5" ends the message with two
      // spaces before the 5.
      EXPECT_EQ(std::string(error.what()),
                std::string("--seed: expected a whole number from 0 to 18446744073709551615, "
                            "got ") +
                    seed);
    }
    // A refused seed must leave the field at its default, not at zero or a partly read number.
    EXPECT_EQ(options.seed, AppOptions{}.seed) << seed;
  }
}

TEST(AppOptions, AChoiceSetsItsValueWhateverTheFrontEndStartedFrom) {
  AppOptions window;  // as the desktop starts: every choice the other way
  window.platform = engine::RuntimePlatform::Desktop;
  window.speech = AppOptions::Speech::Service;
  window.audio = AppOptions::Audio::Device;
  window.microphone = AppOptions::Microphone::Device;
  struct Case {
    const char* option;
    const char* value;
    // A plain function pointer, which the lambdas below convert to because they capture nothing.
    void (*expect)(AppOptions&);
  };
  const Case cases[] = {
      {"--platform", "android",
       [](AppOptions& o) { o.platform = engine::RuntimePlatform::Android; }},
      {"--platform", "desktop",
       [](AppOptions& o) { o.platform = engine::RuntimePlatform::Desktop; }},
      {"--speech", "scripted", [](AppOptions& o) { o.speech = AppOptions::Speech::Scripted; }},
      {"--speech", "service", [](AppOptions& o) { o.speech = AppOptions::Speech::Service; }},
      {"--audio", "silent", [](AppOptions& o) { o.audio = AppOptions::Audio::Silent; }},
      {"--audio", "device", [](AppOptions& o) { o.audio = AppOptions::Audio::Device; }},
      {"--microphone", "scripted",
       [](AppOptions& o) { o.microphone = AppOptions::Microphone::Scripted; }},
      {"--microphone", "device",
       [](AppOptions& o) { o.microphone = AppOptions::Microphone::Device; }},
  };
  for (const AppOptions& start : {AppOptions{}, window}) {
    for (const auto& c : cases) {
      AppOptions expected = start;
      c.expect(expected);
      // All four choices are compared, so an option that also moved another field would fail. From
      // window, "--audio silent" may change audio alone; platform, speech and microphone must
      // stay.
      EXPECT_EQ(choices(parsed(start, {c.option, c.value})), choices(expected))
          << c.option << " " << c.value;
    }
  }
}

TEST(AppOptions, AnyOtherValueOfAChoiceIsRefusedNamingTheOptionAndItsValues) {
  struct Case {
    const char* option;
    const char* value;
    const char* message;
  };
  // Values must match exactly: no other case, no trimmed space and no number standing for the enum
  // value. The messages keep the raw value, hence the double space after an empty one or after
  // "device ".
  for (const auto& c : {
           Case{"--speech", "servce", "--speech: servce not in {scripted,service}"},
           Case{"--speech", "Service", "--speech: Service not in {scripted,service}"},
           Case{"--speech", "1", "--speech: 1 not in {scripted,service}"},
           Case{"--speech", "", "--speech:  not in {scripted,service}"},
           Case{"--audio", "loud", "--audio: loud not in {silent,device}"},
           Case{"--audio", "device ", "--audio: device  not in {silent,device}"},
           Case{"--microphone", "0", "--microphone: 0 not in {scripted,device}"},
           Case{"--microphone", "silent", "--microphone: silent not in {scripted,device}"},
           Case{"--platform", "ios", "--platform: ios not in {android,desktop}"},
           Case{"--platform", "Android", "--platform: Android not in {android,desktop}"},
       }) {
    AppOptions options;
    try {
      parse(options, {c.option, c.value});
      ADD_FAILURE() << c.option << " " << c.value << " was taken";
    } catch (const CLI::ValidationError& error) {
      EXPECT_EQ(std::string(error.what()), c.message);
    }
    // Parsing writes through the reference, so this sees whether a refused value touched any of
    // the four choices.
    EXPECT_EQ(choices(options), choices(AppOptions{})) << "left as it was: " << c.option;
  }
}

}  // namespace
