#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/engine/AudioClip.h"
#include "platform/engine/Engine.h"
#include "platform/speech/StreamingSpeechClient.h"
#include "platform/speech/StreamingSpeechService.h"
#include "platform/web/BrowserWebSocket.h"
#include "tests/support/FramesUntil.h"
#include "tests/web/WebPeers.h"

namespace {

using namespace std::chrono_literals;
using testing::HasSubstr;

const std::filesystem::path kFixtures = SAUDE_SPEECH_FIXTURES;

// The speech address of a server that ctest's fixture started for these tests, as a page has it:
// the app server's /speech by default.
std::string serverUrl(const std::string& portFile = SAUDE_SPEECH_PORT_FILE,
                      const std::string& path = "/speech") {
  std::ifstream in(portFile);
  int port = 0;
  in >> port;
  EXPECT_GT(port, 0) << "no port in " << portFile;
  return "http://127.0.0.1:" + std::to_string(port) + path;
}

std::string transcriptOf(const std::string& file) {
  std::ifstream in(kFixtures / "catalogue.json");
  for (const auto& entry : nlohmann::json::parse(in))
    if (entry["file"] == file) return entry["transcript"];
  return {};
}

engine::AudioClipPtr fixture(const std::string& file) {
  auto clip = engine::decodeAudioFile(kFixtures / file, file);
  EXPECT_TRUE(clip.ok()) << file;
  return clip.ok() ? *clip : nullptr;
}

// The same sound at another rate, by linear interpolation (the test's own microphone).
engine::AudioClipPtr atRate(const engine::AudioClip& clip, int rate) {
  auto out = std::make_shared<engine::AudioClip>();
  out->sampleRate = rate;
  out->channels = 1;
  const std::size_t frames = clip.frames() * rate / clip.sampleRate;
  for (std::size_t i = 0; i < frames; ++i) {
    const double at = static_cast<double>(i) * clip.sampleRate / rate;
    const auto j = static_cast<std::size_t>(at);
    const float a = clip.samples[j];
    const float b = j + 1 < clip.frames() ? clip.samples[j + 1] : a;
    out->samples.push_back(static_cast<float>(a + (b - a) * (at - j)));
  }
  return out;
}

// A client of the speech service over the browser's WebSocket, driven by engine frames that
// yield to node's event loop, where the socket's events arrive.
class SpeechSession {
 public:
  explicit SpeechSession(std::string url, std::string key = SAUDE_SPEECH_KEY,
                         speech::RecognitionOptions options = defaults())
      : service_(engine_, &speech::BrowserWebSocket::make) {
    service_.logTo(engine_.log());
    auto authenticator = service_.createTokenAuthenticator(std::move(key));
    client_ = service_.createClient(*authenticator);
    client_->setServiceUrl(std::move(url));
    options.onError = [this](const std::string& message) { errors_.push_back(message); };
    client_->setOptions(std::move(options));
    EXPECT_TRUE(client_->startListening(
        [this](const speech::SpeechRecognitionEvent& e) {
          for (const auto& r : e.results)
            for (const auto& a : r.alternatives)
              (r.final ? finals_ : interims_).push_back(a.transcript);
        },
        [](const speech::SpeakerLabelsEvent&) {}));
  }

  static speech::RecognitionOptions defaults() {
    speech::RecognitionOptions options;
    options.model = "pt-BR-padrao";
    options.interimResults = true;
    options.detectSilence = true;
    options.silenceThreshold = 0.01f;
    options.inactivityTimeout = -1;
    return options;
  }

  bool runUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = 60s) {
    return framesUntil(engine_, done, 1ms, limit);
  }

  // The clip in blocks of half a second with their peaks, as the voice input sends them.
  void speak(const engine::AudioClip& clip) {
    const auto half = static_cast<std::size_t>(clip.sampleRate) / 2;
    for (std::size_t at = 0; at < clip.frames(); at += half) {
      auto block = std::make_shared<engine::AudioClip>();
      block->sampleRate = clip.sampleRate;
      block->channels = 1;
      float peak = 0;
      for (std::size_t i = at; i < at + half; ++i) {
        block->samples.push_back(i < clip.frames() ? clip.samples[i] : 0.0f);
        peak = std::max(peak, std::fabs(block->samples.back()));
      }
      client_->onListen({block, peak});
      engine_.frame(1.0 / 60);
      pauseForPeers(1ms);
    }
  }

  // Connected, with every block handed to the socket.
  bool allSent() const { return !service_.busy(speech::StreamingSpeechService::Clock::duration{}); }

  speech::SpeechClient& client() { return *client_; }
  const std::vector<std::string>& finals() const { return finals_; }
  const std::vector<std::string>& interims() const { return interims_; }
  const std::vector<std::string>& errors() const { return errors_; }

 private:
  engine::Engine engine_;
  speech::StreamingSpeechService service_;
  std::unique_ptr<speech::SpeechClient> client_;
  std::vector<std::string> finals_, interims_, errors_;
};

TEST(BrowserSpeech, AStreamedPhraseGetsItsTranscriptAtTheServiceRateAndResampled) {
  auto clip = fixture("febre.wav");
  ASSERT_TRUE(clip);
  ASSERT_EQ(clip->sampleRate, 16000);
  for (const auto& spoken : {clip, atRate(*clip, 44100)}) {
    SCOPED_TRACE(spoken->sampleRate);
    SpeechSession session(serverUrl());
    session.speak(*spoken);
    ASSERT_TRUE(session.runUntil([&] { return !session.finals().empty(); }));
    EXPECT_THAT(session.finals(), testing::ElementsAre(transcriptOf("febre.wav")));
    ASSERT_FALSE(session.interims().empty());
    EXPECT_THAT(transcriptOf("febre.wav"), testing::StartsWith(session.interims().front()));
    EXPECT_TRUE(session.errors().empty());
    EXPECT_TRUE(session.client().isListening());
  }
}

TEST(BrowserSpeech, StopGetsTheLastResultAndACleanClose) {
  auto clip = fixture("tosse.wav");
  ASSERT_TRUE(clip);
  SpeechSession session(serverUrl());
  session.speak(*clip);
  // A stop before the connection is open drops the session, and the token comes first.
  ASSERT_TRUE(session.runUntil([&] { return session.allSent(); }));
  session.client().stopListening();
  ASSERT_TRUE(session.runUntil([&] { return !session.finals().empty(); }));
  EXPECT_THAT(session.finals(), testing::ElementsAre(transcriptOf("tosse.wav")));
  session.runUntil([] { return false; }, 300ms);
  EXPECT_TRUE(session.errors().empty()) << session.errors()[0];
}

// A token opens one session: a second session works only with a fresh one.
TEST(BrowserSpeech, EachSessionTakesAFreshTokenFromThePagesOrigin) {
  auto clip = fixture("febre.wav");
  ASSERT_TRUE(clip);
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    SpeechSession session(serverUrl());
    session.speak(*clip);
    ASSERT_TRUE(session.runUntil([&] { return !session.finals().empty(); }));
    EXPECT_THAT(session.finals(), testing::ElementsAre(transcriptOf("febre.wav")));
    EXPECT_TRUE(session.errors().empty());
  }
}

// Each ends the session with one error and stops listening, in the words of the Linux client
// where the browser tells as much: it hears no HTTP status of a refused upgrade. The page holds no
// key: a token the speech server refuses (of another secret) fails, and so does an origin that
// gives no token (the speech server itself).
TEST(BrowserSpeech, AServerGoneARefusedTokenNoTokenAndAClosingServiceEachSayWhy) {
  web_peers::Peers peers;
  auto quiet = speech::StreamingSpeechClient::kSampleRate;
  auto inactive = SpeechSession::defaults();
  inactive.inactivityTimeout = 1;
  struct Case {
    std::string url;
    std::string key;
    speech::RecognitionOptions options;
    std::string error;
  } cases[] = {
      {"http" + peers.closed().substr(4) + "/fala", SAUDE_SPEECH_KEY, SpeechSession::defaults(),
       "cannot reach the speech service at ws://127.0.0.1:"},
      {serverUrl(SAUDE_SPEECH_FORGER_PORT_FILE), SAUDE_SPEECH_KEY, SpeechSession::defaults(),
       "cannot reach the speech service at ws://127.0.0.1:"},
      {serverUrl(SAUDE_SPEECH_DIRECT_PORT_FILE, "/fala"), SAUDE_SPEECH_KEY,
       SpeechSession::defaults(), "the page's origin gave no speech token: POST http://127.0.0.1:"},
      {serverUrl(), SAUDE_SPEECH_KEY, inactive,
       "the speech service reported: inactivity time-out: no speech heard"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url + " " + c.key);
    SpeechSession session(c.url, c.key, c.options);
    auto silence = std::make_shared<engine::AudioClip>();
    silence->sampleRate = quiet;
    silence->channels = 1;
    silence->samples.assign(static_cast<std::size_t>(quiet) * 2, 0.0f);
    session.speak(*silence);
    ASSERT_TRUE(session.runUntil([&] { return !session.errors().empty(); }));
    session.runUntil([] { return false; }, 100ms);
    ASSERT_EQ(session.errors().size(), 1u);
    EXPECT_THAT(session.errors()[0], HasSubstr(c.error));
    EXPECT_FALSE(session.client().isListening());
  }
}

}  // namespace
