#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <thread>

#include "AppServer.h"
#include "SpeechServer.h"
#include "online/CapturaVoz.h"
#include "platform/speech/ScriptedMicrophone.h"
#include "tests/support/ConsoleHarness.h"
#include "tests/support/TempFolder.h"

namespace {

using testing::HasSubstr;

constexpr const char* kKey = "chave-do-console-51d2";
const std::filesystem::path kFixtures = SAUDE_SPEECH_FIXTURES;
constexpr const char* kOpenScene = "press btInteligenciaArtificial\n";
const std::string kSpeak = "press btAudioVoz\nframes 2\nmic on " +
                           (kFixtures / "dor-de-cabeca.wav").string() + "\nwait 3\n";

// The console with --speech service against a reference speech server and the app server, both
// real, on 127.0.0.1.
class VoiceSearch : public testing::Test {
 protected:
  void open(const std::string& key = kKey, SpeechServer::Faults faults = {}) {
    speech_ = std::make_unique<SpeechServer>(kFixtures, kKey, faults);
    ASSERT_TRUE(speech_->listen("127.0.0.1", 0));
    open("http://127.0.0.1:" + std::to_string(speech_->boundPort()) + "/fala", key);
  }
  void open(const std::string& speechUrl, const std::string& key) {
    ASSERT_TRUE(app_.listen("127.0.0.1", 0));
    std::ifstream in(ConsoleHarness::assets() / "settings.json");
    auto settings = nlohmann::ordered_json::parse(in);
    settings["appServerBaseUrl"] = "http://127.0.0.1:" + std::to_string(app_.boundPort());
    settings["speechServiceUrl"] = speechUrl;
    std::ofstream(folder / "settings.json") << settings.dump();
    AppOptions options = ConsoleHarness::defaults();
    options.settings = folder / "settings.json";
    options.speech = AppOptions::Speech::Service;
    setenv("SAUDE_SPEECH_APIKEY", key.c_str(), 1);
    // The voice scene reads the key when it is built, later in the script.
    run_ = std::make_unique<ConsoleHarness>(options);
  }
  void TearDown() override {
    unsetenv("SAUDE_SPEECH_APIKEY");
    run_.reset();
    if (speech_) speech_->stop();
    app_.stop();
  }

  std::string label(const std::string& path) {
    return run_->object(path)["components"]["Label"]["text"];
  }
  int errorLines() const {
    int count = 0;
    for (const auto& line : run_->logLines())
      count += line.starts_with("E Error! ");
    return count;
  }
  // Opens the voice scene, whose session starts at once, speaks the complaint and runs frames
  // until the service has given its final transcript or an error. settle alone takes a quiet
  // spell of the service for its answer, and a loaded machine can be quiet for longer than that
  // in the middle of one.
  void speak() {
    ASSERT_EQ(run_->script(kOpenScene), 0) << run_->err();
    errorsBeforeSpeaking = errorLines();
    ASSERT_EQ(run_->script(kSpeak), 0) << run_->err();
    auto* voz = run_->engine().find("Canvas/CapturaVoz")->getComponent<CapturaVoz>();
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (voz->ifield->text().empty() && errorLines() == errorsBeforeSpeaking) {
      ASSERT_LT(std::chrono::steady_clock::now(), until) << "the service never answered";
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
      ASSERT_EQ(run_->script("frames 1\n"), 0) << run_->err();
    }
    ASSERT_EQ(run_->script("settle\n"), 0) << run_->err();
  }

  // A session refused at once may have failed before the voice button was pressed, which then
  // opened a new one: how early the refusal comes is up to the machine.
  int errorsBeforeSpeaking = 0;
  TempFolder folder{"saude-voz-"};
  AppServer app_{std::filesystem::path(SAUDE_SOURCE_DIR) / "tools/app-server/content"};
  std::unique_ptr<SpeechServer> speech_;
  std::unique_ptr<ConsoleHarness> run_;
};

TEST_F(VoiceSearch, ASpokenComplaintListsItsTopicThroughTheRealProtocol) {
  open();
  ASSERT_NO_FATAL_FAILURE(speak());
  auto* voz = run_->engine().find("Canvas/CapturaVoz")->getComponent<CapturaVoz>();
  EXPECT_EQ(voz->ifield->text(), "estou com dor de cabeça");
  EXPECT_EQ(voz->ResultsField->text(), "estou com dor de cabeça");
  EXPECT_EQ(voz->recordingRoutine(), 0);
  EXPECT_TRUE(voz->Active());
  ASSERT_EQ(run_->script("show\n"), 0);
  EXPECT_THAT(run_->out(), HasSubstr("Dor de cabeça"));
  EXPECT_TRUE(run_->logged("I estou com dor de (Interim, 0,50)\\n"));
  EXPECT_TRUE(run_->logged("I estou com dor de cabeça (Final, 0,99)\\n"));
  for (const auto& line : run_->logLines())
    EXPECT_THAT(line, testing::Not(HasSubstr(kKey)));
  EXPECT_THAT(run_->dump().dump(), testing::Not(HasSubstr(kKey)));
}

TEST_F(VoiceSearch, TranscriptIsRefusedWhenTheServiceIsReal) {
  open();
  ASSERT_EQ(run_->script("press btInteligenciaArtificial\n"), 0);
  EXPECT_NE(run_->script("transcript final dor\n"), 0);
  EXPECT_THAT(run_->err(), HasSubstr("--speech service"));
}

struct Fault {
  const char* name;
  std::string key;
  SpeechServer::Faults faults;
  const char* line;
};

TEST_F(VoiceSearch, AFailingServiceIsOneLineAndLeavesTheButtonAndPanelUsable) {
  const Fault faults[] = {
      {"wrong key", "outra", {}, "refused the API key (401)"},
      {"close mid-stream", kKey, {.closeAfterBlocks = 2}, "closed the connection"},
      {"broken message", kKey, {.brokenMessage = true}, "broken message"},
  };
  for (const auto& f : faults) {
    SCOPED_TRACE(f.name);
    TearDown();
    app_.stop();
    open(f.key, f.faults);
    ASSERT_NO_FATAL_FAILURE(speak());
    EXPECT_EQ(errorLines(), errorsBeforeSpeaking + 1);
    bool said = false;
    for (const auto& line : run_->logLines())
      said |= line.find(f.line) != std::string::npos;
    EXPECT_TRUE(said);
    auto* voz = run_->engine().find("Canvas/CapturaVoz")->getComponent<CapturaVoz>();
    EXPECT_FALSE(voz->Active());
    EXPECT_EQ(voz->recordingRoutine(), 0);
    EXPECT_FALSE(run_->backend<speech::ScriptedMicrophone>().isRecording(""));
    EXPECT_TRUE(voz->btAudioVoz->interactable);
    EXPECT_EQ(voz->ResultsField->text(), CapturaVoz::kFalhaDoServico);
    // The panel still closes, and the button still opens it, with a new session.
    ASSERT_EQ(run_->script("press btFechar\npress btAudioVoz\nframes 2\n"), 0) << run_->err();
    EXPECT_TRUE(run_->engine().find("Canvas/PainelVozGoogle")->activeSelf());
    EXPECT_EQ(std::count_if(run_->logLines().begin(), run_->logLines().end(),
                            [](const std::string& line) {
                              return line.starts_with("I speech: connecting to ");
                            }),
              errorsBeforeSpeaking + 2);
  }
}

TEST_F(VoiceSearch, AnUnreachableServiceIsOneLine) {
  open("http://127.0.0.1:9/fala", kKey);
  ASSERT_EQ(run_->script("press btInteligenciaArtificial\nsettle\n"), 0) << run_->err();
  EXPECT_EQ(errorLines(), 1);
  bool said = false;
  for (const auto& line : run_->logLines())
    said |= line.starts_with("E Error! cannot reach the speech service at ws://127.0.0.1:9/fala");
  EXPECT_TRUE(said);
}

}  // namespace
