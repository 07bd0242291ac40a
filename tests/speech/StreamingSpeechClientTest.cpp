/*
 * Drives the streaming speech client by engine frames and checks what reaches its callbacks and
 * the log. SpeechSession owns the engine, service and client, starts listening in its constructor
 * and gathers transcripts, errors and log lines. The far end is the reference SpeechServer on
 * loopback, a RawWebSocketPeer that sends scripted frames, or an OpenedSocket that touches no
 * network. Tests feed audio with speak, then run frames until a condition holds, since the client
 * is moved on by frames. Where nothing more may arrive, they run further frames before counting.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <chrono>
#include <cmath>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <thread>

#include "ContentIdentity.h"
#include "RawWebSocketPeer.h"
#include "SpeechServer.h"
#include "platform/engine/AudioClip.h"
#include "platform/engine/Engine.h"
#include "platform/speech/AsioWebSocket.h"
#include "platform/speech/StreamingSpeechClient.h"
#include "platform/speech/StreamingSpeechService.h"
#include "tests/support/FramesUntil.h"
#include "tests/support/LoopbackListener.h"
#include "tests/support/TempFolder.h"

namespace {

using namespace std::chrono_literals;
using speech::SpeechRecognitionEvent;
using testing::HasSubstr;

// The server fixture and the default session both use this key, so a session is accepted unless a
// test passes another one.
constexpr const char* kKey = "chave-de-teste-7f3a";
const std::filesystem::path kFixtures = SAUDE_SPEECH_FIXTURES;

// EXPECT does not end the test, so a clip that fails to decode is recorded as a failure and comes
// back as null.
engine::AudioClipPtr fixture(const std::string& file) {
  auto clip = engine::decodeAudioFile(kFixtures / file, file);
  EXPECT_TRUE(clip.ok()) << file;
  return clip.ok() ? *clip : nullptr;
}

// Samples [from, from + count) of a clip as a block of its own, as the microphone hands them.
engine::AudioClipPtr slice(const engine::AudioClip& clip, std::size_t from, std::size_t count) {
  auto block = std::make_shared<engine::AudioClip>();
  block->name = "Recording";
  block->sampleRate = clip.sampleRate;
  block->channels = 1;
  // Takes the first channel only and pads with zeros past the end, so the block has exactly count
  // samples. From a 20000-frame clip, a third block of 8000 holds 4000 real samples and 4000
  // zeros.
  for (std::size_t i = from; i < from + count; ++i)
    block->samples.push_back(i < clip.frames() ? clip.samples[i * clip.channels] : 0.0f);
  return block;
}

// The same sound at another rate, by linear interpolation (the test's own microphone).
engine::AudioClipPtr atRate(const engine::AudioClip& clip, int rate) {
  auto out = std::make_shared<engine::AudioClip>();
  out->sampleRate = rate;
  out->channels = 1;
  // Multiplies before dividing, so the integer division loses less than one frame: 16000 frames at
  // 16 kHz become 22050 at 22050 Hz.
  std::size_t frames = clip.frames() * rate / clip.sampleRate;
  for (std::size_t i = 0; i < frames; ++i) {
    // Position of output sample i in the source. From 16000 to 22050 Hz, sample 3 falls at about
    // 2.18, so it is source sample 2 plus 0.18 of the step to sample 3.
    double at = static_cast<double>(i) * clip.sampleRate / rate;
    std::size_t j = static_cast<std::size_t>(at);
    double t = at - j;
    // Indexes samples by frame, so the clip must have one channel.
    float a = clip.samples[j];
    // The last source sample has no successor and is held instead of reading past the end.
    float b = j + 1 < clip.frames() ? clip.samples[j + 1] : a;
    out->samples.push_back(static_cast<float>(a + (b - a) * t));
  }
  return out;
}

// How long a session waits for a peer that is expected never to answer.
constexpr auto kShortAnswerTime = 600ms;

// A client of a real speech server on 127.0.0.1, driven by engine frames. A server that answers
// gets the service's own answer time, which a loaded machine stays well inside.
class SpeechSession {
 public:
  // The session is already listening when the constructor returns, so a test can speak or wait for
  // an error at once. An unset answerTime leaves the service's own in force.
  explicit SpeechSession(std::string url, std::string key = kKey,
                         speech::RecognitionOptions options = defaults(),
                         std::optional<std::chrono::milliseconds> answerTime = std::nullopt)
      : service_(engine_, &speech::AsioWebSocket::make) {
    // The sink and the callbacks below capture this, so a session has to stay where it was built.
    engine_.log().addSink(
        [this](engine::LogLevel, std::string_view line) { log_.emplace_back(line); });
    service_.logTo(engine_.log());
    // Has to come before startListening, so that the wait for the first answer already uses it.
    if (answerTime) service_.setAnswerTime(*answerTime);
    auto authenticator = service_.createTokenAuthenticator(std::move(key));
    client_ = service_.createClient(*authenticator);
    client_->setServiceUrl(std::move(url));
    // Replaces any onError the caller put in the options, and has to be set before they are moved
    // into the client.
    options.onError = [this](const std::string& message) { errors_.push_back(message); };
    client_->setOptions(std::move(options));
    // A constructor cannot use ASSERT, which returns from its function, so a refusal here is
    // recorded and the test goes on.
    EXPECT_TRUE(client_->startListening(
        [this](const SpeechRecognitionEvent& e) {
          // Flattens each event: every alternative of every result becomes one entry, so a final
          // with two alternatives would count as two finals.
          for (const auto& r : e.results)
            for (const auto& a : r.alternatives)
              (r.final ? finals_ : interims_).push_back(a.transcript);
        },
        [this](const speech::SpeakerLabelsEvent& e) { speakers_ += e.labels.size(); }));
  }

  // Tests that need another setting copy these and change one field. The silence threshold of 0.01
  // lies between the two levels that steady is called with below, 0.3 for sound and 0.001 for
  // silence.
  static speech::RecognitionOptions defaults() {
    speech::RecognitionOptions options;
    options.model = "pt-BR-padrao";
    options.interimResults = true;
    options.detectSilence = true;
    options.silenceThreshold = 0.01f;
    options.inactivityTimeout = -1;
    return options;
  }

  // Runs frames until done() or the real-time limit.
  bool runUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = 60s) {
    // False means the limit ran out first. Tests also pass a condition that is never true, to run
    // frames for a fixed spell.
    return framesUntil(engine_, done, 1ms, limit);
  }

  // The same at the pace of the app's frames, for a peer that would outrun them.
  bool runAtAppPace(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    // 16 ms a frame is about 60 frames a second; at the 1 ms of runUntil the client would get far
    // more turns to read in the same time.
    return framesUntil(engine_, done, 16ms, limit);
  }

  // The clip in blocks of half a second with their peaks, as the voice input sends them.
  void speak(const engine::AudioClip& clip) {
    // Half a second is 8000 samples at 16 kHz and 11025 at 22050 Hz.
    std::size_t half = static_cast<std::size_t>(clip.sampleRate) / 2;
    for (std::size_t at = 0; at < clip.frames(); at += half) {
      // The last block is padded to full length, so a clip of 1.2 s is sent as 1.5 s of sound.
      auto block = slice(clip, at, half);
      float peak = 0;
      // The peak is the largest magnitude, so negative samples count as much as positive ones.
      for (float sample : block->samples)
        peak = std::max(peak, std::fabs(sample));
      client_->onListen({block, peak});
      // One frame for each block and no waiting between them, so a clip is handed over faster than
      // it would be spoken.
      engine_.frame(1.0 / 60);
    }
  }

  speech::SpeechClient& client() { return *client_; }
  speech::StreamingSpeechService& service() { return service_; }
  const std::vector<std::string>& finals() const { return finals_; }
  const std::vector<std::string>& interims() const { return interims_; }
  const std::vector<std::string>& errors() const { return errors_; }
  const std::vector<std::string>& log() const { return log_; }
  int speakers() const { return speakers_; }

 private:
  // The service is built on the engine, so the engine must be declared first; in reverse order,
  // the client and then the service are destroyed before it.
  engine::Engine engine_;
  speech::StreamingSpeechService service_;
  std::unique_ptr<speech::SpeechClient> client_;
  std::vector<std::string> finals_, interims_, errors_, log_;
  int speakers_ = 0;
};

class SpeechServerFixture {
 public:
  // Uses the same key as the default session, with no faults unless a test asks for some.
  explicit SpeechServerFixture(SpeechServer::Faults faults = {})
      : server_(kFixtures, kKey, faults) {
    // Port 0 lets the system choose a free one, so tests do not collide; url() reads back the port
    // that was bound.
    EXPECT_TRUE(server_.listen("127.0.0.1", 0));
  }
  std::string url() const {
    return "http://127.0.0.1:" + std::to_string(server_.boundPort()) + "/fala";
  }
  SpeechServer& server() { return server_; }

 private:
  SpeechServer server_;
};

// Reads the catalogue afresh on each call and gives an empty string for a file it does not list.
std::string transcriptOf(const std::string& file) {
  std::ifstream in(kFixtures / "catalogue.json");
  for (const auto& entry : nlohmann::json::parse(in))
    if (entry["file"] == file) return entry["transcript"];
  return {};
}

TEST(StreamingSpeechClient, HearsEveryPhraseOfTheCatalogueWithInterimsFirst) {
  SpeechServerFixture server;
  for (const char* file : {"febre.wav", "dor-de-cabeca.wav", "tosse.wav", "dor-nas-costas.wav",
                           "dor-abdominal.wav", "tontura.wav"}) {
    SCOPED_TRACE(file);
    // Each phrase gets a connection of its own to the one server, so no result can carry over from
    // the phrase before.
    SpeechSession session(server.url());
    auto clip = fixture(file);
    ASSERT_TRUE(clip);
    session.speak(*clip);
    ASSERT_TRUE(session.runUntil([&] { return !session.finals().empty(); }));
    // ElementsAre also fixes the number: one final for the phrase, with no repeat and no second
    // alternative.
    EXPECT_THAT(session.finals(), testing::ElementsAre(transcriptOf(file)));
    ASSERT_FALSE(session.interims().empty());
    // The first interim must be the beginning of the final text, not just some other guess.
    EXPECT_THAT(transcriptOf(file), testing::StartsWith(session.interims().front()));
    EXPECT_TRUE(session.errors().empty());
    // A final result does not end the session; the client goes on listening.
    EXPECT_TRUE(session.client().isListening());
  }
}

TEST(StreamingSpeechClient, ResamplesWhatTheMicrophoneRecordsAtAndLabelsSpeakers) {
  SpeechServerFixture server;
  auto options = SpeechSession::defaults();
  options.speakerLabels = true;
  SpeechSession session(server.url(), kKey, options);
  // 22050 Hz is no whole multiple of the 16 kHz sent, so the client has to interpolate rather than
  // drop samples.
  auto clip = atRate(*fixture("tosse.wav"), 22050);
  session.speak(*clip);
  ASSERT_TRUE(session.runUntil([&] { return !session.finals().empty(); }));
  EXPECT_THAT(session.finals(), testing::ElementsAre(transcriptOf("tosse.wav")));
  EXPECT_EQ(session.speakers(), 1);
  // 16-bit samples at 16 kHz, whatever went in (whole blocks of half a second).
  double sent = std::ceil(clip->frames() / 11025.0) * 11025;
  // Two bytes a sample at 16 kHz. A clip of 30000 frames goes as three blocks, 33075 samples or
  // 1.5 s, which makes 48000 bytes.
  double bytes = sent * 16000 / 22050 * 2;
  // The final can arrive while the padded end of the clip is still on its way, so the count is
  // read only once nearly all of it has come and the service has gone quiet.
  ASSERT_TRUE(session.runUntil([&] {
    return static_cast<double>(server.server().audioBytes()) >= bytes * 0.99 &&
           !session.service().busy(200ms);
  }));
  // The wait has already set the lower bound; this also catches too much being sent. The 1 %
  // leaves room for rounding in the resampler.
  EXPECT_NEAR(static_cast<double>(server.server().audioBytes()), bytes, bytes * 0.01);
}

TEST(StreamingSpeechClient, NoiseIsNotAPhraseAndSilenceNothing) {
  SpeechServerFixture server;
  SpeechSession session(server.url());
  auto noise = std::make_shared<engine::AudioClip>();
  noise->sampleRate = 16000;
  noise->channels = 1;
  // Two seconds of repeatable noise between -0.4 and 0.396, well over the silence threshold, then
  // a second of zeros that lets an utterance end. The largest product, 31999 * 7919, is about 253
  // million and fits an int.
  for (int i = 0; i < 16000 * 3; ++i)
    noise->samples.push_back(i < 16000 * 2 ? ((i * 7919) % 200 - 100) / 250.0f : 0.0f);
  session.speak(*noise);
  // Running out the 700 ms is the expected outcome here.
  EXPECT_FALSE(session.runUntil([&] { return !session.finals().empty(); }, 700ms));
  EXPECT_TRUE(session.errors().empty());
}

TEST(StreamingSpeechClient, StopGetsTheLastResultsAndACleanClose) {
  SpeechServerFixture server;
  auto options = SpeechSession::defaults();
  options.endOfPhraseSilenceTime = 5.0f;  // the utterance ends only with the stop
  SpeechSession session(server.url(), kKey, options);
  session.speak(*fixture("febre.wav"));
  // Lets the audio get through before the stop, so that the missing final is due to the long
  // silence time and not to unsent sound.
  ASSERT_TRUE(session.runUntil([&] { return !session.service().busy(100ms); }));
  EXPECT_TRUE(session.finals().empty());
  session.client().stopListening();
  // Listening ends at once for the caller, while the service stays busy until the closing exchange
  // is over. Frames must go on running for the last results to arrive.
  EXPECT_FALSE(session.client().isListening());
  ASSERT_TRUE(session.runUntil([&] { return !session.service().busy(0ms); }));
  // The service's last results still reach the callbacks; the close is not an error.
  EXPECT_THAT(session.finals(), testing::ElementsAre(transcriptOf("febre.wav")));
  EXPECT_TRUE(session.errors().empty());
}

// The listener goes when the function returns and gives its port up, so a connection there finds
// nobody to accept it.
int freePort() {
  LoopbackListener taken(4);
  return taken.port();
}

// error is a part of the expected message, not the whole. Rows that leave answerTime out keep the
// service's own.
struct FaultCase {
  const char* name;
  SpeechServer::Faults faults;
  const char* error;
  std::optional<std::chrono::milliseconds> answerTime = std::nullopt;
};

TEST(StreamingSpeechClient, EachFaultOfTheServiceIsOneErrorAndListeningStops) {
  // The 0.6 s in the last row is kShortAnswerTime as the message prints it; the two have to change
  // together.
  const FaultCase cases[] = {
      {"close mid-stream", {.closeAfterBlocks = 2}, "closed the connection"},
      {"broken message", {.brokenMessage = true}, "sent a broken message (not JSON)"},
      {"huge message", {.hugeMessage = true}, "sent a message over 65536 bytes"},
      {"never answers the start",
       {.neverListen = true},
       "did not answer within 0.6 s",
       kShortAnswerTime},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SpeechServerFixture server(c.faults);
    SpeechSession session(server.url(), kKey, SpeechSession::defaults(), c.answerTime);
    session.speak(*fixture("febre.wav"));
    ASSERT_TRUE(session.runUntil([&] { return !session.errors().empty(); }));
    // Runs on after the first error, so that a second one for the same fault would be caught by
    // the count below.
    session.runUntil([] { return false; }, 200ms);
    // Has to be an ASSERT, since the next line reads the first element.
    ASSERT_EQ(session.errors().size(), 1u);
    EXPECT_THAT(session.errors()[0], HasSubstr(c.error));
    EXPECT_FALSE(session.client().isListening());
    EXPECT_FALSE(session.service().busy(0ms));
  }
}

TEST(StreamingSpeechClient, UnreachableWrongKeyAndSilentPeerEachSayWhy) {
  SpeechServerFixture server;
  // Connects, and never says a word.
  LoopbackListener silent(4);
  struct Case {
    std::string url;
    std::string key;
    std::string error;
    std::optional<std::chrono::milliseconds> answerTime = std::nullopt;
  } cases[] = {
      {"http://127.0.0.1:" + std::to_string(freePort()) + "/fala", kKey,
       "cannot reach the speech service at ws://127.0.0.1:"},
      {server.url(), "outra-chave", "refused the API key (401)"},
      {server.url(), "", "refused the API key (401)"},
      {"http://127.0.0.1:" + std::to_string(silent.port()) + "/fala", kKey,
       "did not answer within 0.6 s", kShortAnswerTime},
      {"ftp://127.0.0.1/fala", kKey, "speech service address is not http(s)://host[:port][/path]"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url + " " + c.key);
    // Nothing is spoken in these sessions, so the error must come from connecting alone and not
    // wait for sound.
    SpeechSession session(c.url, c.key, SpeechSession::defaults(), c.answerTime);
    ASSERT_TRUE(session.runUntil([&] { return !session.errors().empty(); }));
    session.runUntil([] { return false; }, 100ms);
    ASSERT_EQ(session.errors().size(), 1u);
    EXPECT_THAT(session.errors()[0], HasSubstr(c.error));
    EXPECT_FALSE(session.client().isListening());
  }
}

TEST(StreamingSpeechClient, SlowServiceIsStillHeard) {
  // No answer time is passed, so the service's own applies and the delayed answers must stay
  // within it.
  SpeechServerFixture server({.delayMilliseconds = 150});
  SpeechSession session(server.url());
  session.speak(*fixture("dor-nas-costas.wav"));
  ASSERT_TRUE(session.runUntil([&] { return !session.finals().empty(); }));
  EXPECT_THAT(session.finals(), testing::ElementsAre(transcriptOf("dor-nas-costas.wav")));
  EXPECT_TRUE(session.errors().empty());
}

TEST(StreamingSpeechClient, InactivityTimeOutEndsTheSession) {
  SpeechServerFixture server;
  auto options = SpeechSession::defaults();
  options.inactivityTimeout = 1;
  SpeechSession session(server.url(), kKey, options);
  auto silence = std::make_shared<engine::AudioClip>();
  silence->sampleRate = 16000;
  silence->channels = 1;
  // Goes out as four blocks whose peak is 0, under the silence threshold, so the session never
  // hears speech.
  silence->samples.assign(16000 * 2, 0.0f);
  session.speak(*silence);
  ASSERT_TRUE(session.runUntil([&] { return !session.errors().empty(); }));
  // The text after "reported:" is the server's own message, passed on by the client.
  EXPECT_THAT(session.errors()[0], HasSubstr("reported: inactivity time-out"));
}

TEST(StreamingSpeechClient, TheKeyIsInNoLogLine) {
  SpeechServerFixture server;
  std::vector<std::string> lines;
  {
    SpeechSession session(server.url());
    session.speak(*fixture("febre.wav"));
    ASSERT_TRUE(session.runUntil([&] { return !session.finals().empty(); }));
    // Copied out because the session and its log go at the end of this block.
    lines = session.log();
  }
  {
    // The wrong key begins with the real one, so the search for kKey below also finds a refused
    // key that was written out.
    SpeechSession refused(server.url(), std::string(kKey) + "-errada");
    ASSERT_TRUE(refused.runUntil([&] { return !refused.errors().empty(); }));
    lines.insert(lines.end(), refused.log().begin(), refused.log().end());
    lines.insert(lines.end(), refused.errors().begin(), refused.errors().end());
  }
  // Without this, an empty log would pass the loop below with nothing checked.
  ASSERT_FALSE(lines.empty());
  for (const auto& line : lines)
    EXPECT_THAT(line, testing::Not(HasSubstr(kKey)));
}

// A WebSocket that only keeps what it was asked to open: nothing goes on the network.
class OpenedSocket : public speech::WebSocket {
 public:
  // Keeps a reference, so the vector has to outlive every socket; the test declares it before the
  // service for that reason.
  explicit OpenedSocket(std::vector<speech::WebSocketRequest>& opened) : opened_(opened) {}
  // Reports success but never calls the listener back, so the session stays at connecting and no
  // reply can disturb the checks.
  bool open(const speech::WebSocketRequest& request) override {
    opened_.push_back(request);
    return true;
  }
  void close() override {}
  void wantToWrite() override {}
  // False tells the caller that nothing was taken.
  bool send(bool, std::string_view) override { return false; }
  void poll() override {}

 private:
  std::vector<speech::WebSocketRequest>& opened_;
};

// The key crosses the network in clear only to this machine; elsewhere only over wss://.
TEST(StreamingSpeechClient, SendsTheKeyInClearOnlyToThisMachine) {
  struct Case {
    std::string url;
    bool opens;
  };
  const std::vector<Case> cases = {
      {"http://127.0.0.1:8097/fala", true},    {"ws://localhost:8097/fala", true},
      {"https://fala.example.org/fala", true}, {"wss://192.0.2.10/fala", true},
      {"http://fala.example.org/fala", false}, {"ws://192.0.2.10:8097/fala", false},
      {"http://10.0.0.5/fala", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    engine::Engine engine;
    std::vector<std::string> lines;
    engine.log().addSink(
        [&lines](engine::LogLevel, std::string_view line) { lines.emplace_back(line); });
    std::vector<speech::WebSocketRequest> opened;
    // The factory stands in for AsioWebSocket::make, so a request is recorded at the point where a
    // connection would start.
    speech::StreamingSpeechService service(engine, [&opened](speech::WebSocket::Listener&) {
      return std::make_unique<OpenedSocket>(opened);
    });
    service.logTo(engine.log());
    auto authenticator = service.createTokenAuthenticator(kKey);
    auto client = service.createClient(*authenticator);
    client->setServiceUrl(c.url);
    // True for the refused addresses as well: the refusal shows only in the log and in
    // isListening.
    ASSERT_TRUE(client->startListening([](const SpeechRecognitionEvent&) {},
                                       [](const speech::SpeakerLabelsEvent&) {}));
    // One frame is enough for the service either to open its socket or to refuse the address.
    engine.frame(1.0 / 60);
    if (c.opens) {
      ASSERT_EQ(opened.size(), 1u);
      EXPECT_EQ(opened[0].authorization, std::string("Bearer ") + kKey);
      EXPECT_TRUE(client->isListening());
      continue;
    }
    EXPECT_TRUE(opened.empty());
    EXPECT_FALSE(client->isListening());
    // Exactly one line: no connection attempt is logged before the refusal. This client has no
    // onError, so the log is where the reason is looked for.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_THAT(lines[0], HasSubstr("is not on this machine: the API key goes to it only over "
                                    "wss:// (https://)"));
    EXPECT_THAT(lines[0], testing::Not(HasSubstr(kKey)));
  }
}

TEST(SpeechServerHealth, ReportsTheIdentityOfItsFixturesAndNothingElseOverHttp) {
  SpeechServerFixture server;
  // Plain HTTP goes to the same port that takes the WebSocket connections.
  httplib::Client http("127.0.0.1", server.server().boundPort());
  auto health = http.Get("/health");
  // A request that got no response gives an empty result, which must not be dereferenced.
  ASSERT_TRUE(health);
  EXPECT_EQ(health->status, 200);
  auto record = nlohmann::json::parse(health->body);
  EXPECT_EQ(record["server"], "saude-speech-server");
  // Computed here from the same folder the server was given, so the two agree only if the server
  // describes the content it really serves.
  EXPECT_EQ(record["content"], contentIdentity(kFixtures));
  // The speech path without a WebSocket upgrade is answered like an unknown page.
  auto other = http.Get("/fala");
  ASSERT_TRUE(other);
  EXPECT_EQ(other->status, 404);
}

}  // namespace

namespace {

// A wss:// service whose certificate no authority signed: the client must refuse it before it
// says anything, the key included.
TEST(StreamingSpeechClient, ASecureServiceMustShowACertificateThatVerifies) {
#if defined(__SANITIZE_ADDRESS__)
  // libwebsockets 4.1 keeps OpenSSL allocations of a server's certificate past its context.
  GTEST_SKIP() << "the TLS server's library allocations outlive it under the leak checker";
#endif
  const TempFolder folder("saude-tls-");
  // Makes a self-signed certificate for the address the session connects to, and a key without a
  // passphrase, so that the server can load it unattended.
  const std::string make =
      "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=127.0.0.1 "
      "-keyout " +
      (folder / "key.pem").string() + " -out " + (folder / "cert.pem").string() +
      " >/dev/null 2>&1";
  // Needs the openssl program on the path; its output is discarded, so a non-zero status is the
  // only sign of failure.
  ASSERT_EQ(std::system(make.c_str()), 0);
  SpeechServer server(kFixtures, kKey);
  // Has to precede listen, so that the port speaks TLS from its first connection.
  server.useTls(folder / "cert.pem", folder / "key.pem");
  ASSERT_TRUE(server.listen("127.0.0.1", 0));
  SpeechSession session("https://127.0.0.1:" + std::to_string(server.boundPort()) + "/fala");
  session.speak(*fixture("febre.wav"));
  ASSERT_TRUE(session.runUntil([&] { return !session.errors().empty(); }));
  EXPECT_THAT(session.errors()[0],
              HasSubstr("cannot reach the speech service at wss://127.0.0.1:"));
  // Sound was spoken before the refusal was known, so this shows that the waiting blocks were
  // dropped and not sent.
  EXPECT_EQ(server.audioBytes(), 0u);
  EXPECT_TRUE(session.finals().empty());
  server.stop();
}

}  // namespace

namespace {

using Peer = RawWebSocketPeer;

std::string text(std::string_view json) {
  return Peer::frame(Peer::kText, json);
}

const std::string kListening = R"({"type":"listening"})";

// The transcript is pasted in unescaped, so it must hold no quotes or backslashes.
std::string finalResult(const std::string& transcript) {
  return R"({"type":"result","final":true,"alternatives":[{"transcript":")" + transcript +
         R"(","confidence":0.9}]})";
}

// Pings of the largest payload a control frame may carry, 12.7 MB in all, then a result.
TEST(StreamingSpeechClient, APingFloodDoesNotStarveTheResultThatFollowsIt) {
  constexpr int kPings = 100000;
  // The result is queued behind the whole flood on one connection, so the client has to get
  // through every ping before it can see it.
  Peer peer([](Peer& p) {
    p.send(text(kListening));
    std::string pings;
    for (int i = 0; i < kPings; ++i)
      pings += Peer::frame(Peer::kPing, std::string(125, 'p'));
    p.send(pings);
    p.send(text(finalResult("febre")));
  });
  SpeechSession session(peer.url());
  // Read a buffer a frame, the flood alone would take the app's frames 50 s.
  ASSERT_TRUE(session.runAtAppPace([&] { return !session.finals().empty(); },
                                   speech::StreamingSpeechService::kDefaultResultTime));
  EXPECT_THAT(session.finals(), testing::ElementsAre("febre"));
  // A pong for each ping would make 100000. RFC 6455 lets an endpoint answer only the latest of
  // several pings, and the client must do so for at least nine in ten.
  EXPECT_LT(peer.count(Peer::kPong), kPings / 10);
}

}  // namespace

namespace {

// The sign alternates from sample to sample, so every block's peak is exactly level. Two seconds
// make 32000 samples, or four blocks of speak.
engine::AudioClipPtr steady(float level, double seconds) {
  auto clip = std::make_shared<engine::AudioClip>();
  clip->sampleRate = 16000;
  clip->channels = 1;
  for (int i = 0; i < static_cast<int>(16000 * seconds); ++i)
    clip->samples.push_back(i % 2 ? level : -level);
  return clip;
}

// Appears as "0.6 s" in the error expected below.
constexpr auto kShortResultTime = 600ms;

TEST(StreamingSpeechClient, AServiceThatListensAndThenGoesQuietOnSoundEndsTheSession) {
  Peer peer([](Peer& p) { p.send(text(kListening)); });
  SpeechSession session(peer.url());
  session.service().setResultTime(kShortResultTime);
  // Waits for the log to say the service is listening, so that the error which follows can only
  // come from the missing result and not from a missing answer to the start.
  ASSERT_TRUE(session.runUntil([&] {
    return std::count(session.log().begin(), session.log().end(), "speech: listening") > 0;
  }));
  // At 0.3 the sound is over the silence threshold, so a result is owed for it.
  session.speak(*steady(0.3f, 2));
  ASSERT_TRUE(session.runUntil([&] { return !session.errors().empty(); }));
  session.runUntil([] { return false; }, 200ms);
  ASSERT_EQ(session.errors().size(), 1u);
  EXPECT_THAT(session.errors()[0], HasSubstr("sent no result within 0.6 s"));
  EXPECT_FALSE(session.client().isListening());
  EXPECT_FALSE(session.service().busy(0ms));
}

// Silence the service is told to skip, and the quiet after a final, owe no result.
TEST(StreamingSpeechClient, SilenceAndTheQuietAfterAFinalAreNotLate) {
  SpeechServerFixture server;
  SpeechSession session(server.url());
  session.service().setResultTime(kShortResultTime);
  session.speak(*fixture("febre.wav"));
  ASSERT_TRUE(session.runUntil([&] { return !session.finals().empty(); }));
  // At 0.001 it is under the threshold, so speaking again after the final must not start a new
  // wait for a result.
  session.speak(*steady(0.001f, 2));
  // Three times the result time, 1.8 s, so a wait left running by mistake would have ended in an
  // error by now.
  session.runUntil([] { return false; }, kShortResultTime * 3);
  EXPECT_TRUE(session.errors().empty());
  EXPECT_TRUE(session.client().isListening());
}

}  // namespace

namespace {

TEST(StreamingSpeechClient, AClientThatGoesWhileConnectedSendsStop) {
  Peer peer([](Peer& p) { p.send(text(kListening)); });
  {
    // The inner block destroys the session while it is connected. The peer is declared outside it
    // and lives on to receive the stop.
    SpeechSession session(peer.url());
    ASSERT_TRUE(session.runUntil([&] {
      return std::count(session.log().begin(), session.log().end(), "speech: listening") > 0;
    }));
  }
  // No frames run any more, so the message has to be sent by the teardown itself.
  EXPECT_TRUE(peer.waitForText(R"({"type":"stop"})", 30s));
}

// Results the service sends once it closed its session (after an error) reach nobody.
TEST(StreamingSpeechClient, NothingAfterTheServiceReportedAnErrorReachesTheCallbacks) {
  // All three messages go out at once, so the result may already have been received when the error
  // is handled; it must still be dropped.
  Peer peer([](Peer& p) {
    p.send(text(kListening));
    p.send(text(R"({"type":"error","message":"cota esgotada"})"));
    p.send(text(finalResult("febre")));
  });
  SpeechSession session(peer.url());
  ASSERT_TRUE(session.runUntil([&] { return !session.errors().empty(); }));
  // Gives the late result and any error from the closing connection time to show up before the
  // counts.
  session.runUntil([] { return false; }, 300ms);
  EXPECT_TRUE(session.finals().empty());
  EXPECT_EQ(session.errors().size(), 1u);
}

}  // namespace

namespace {

// A service's masked frame fails the connection (RFC 6455 section 5.1): one error says so, and
// nothing the service sends after it is heard.
TEST(StreamingSpeechClient, AMaskedFrameFromTheServiceEndsTheSessionAsOneError) {
  const std::string listening = R"({"type":"listening"})";
  // A frame laid out by hand: final text frame, then mask bit and length, then the four mask
  // bytes. The text has 20 characters, so the second byte is 0x80 | 20 = 0x94; from 126 on, the
  // length would need another form.
  std::string maskedListening{static_cast<char>(0x80 | Peer::kText),
                              static_cast<char>(0x80 | listening.size()),
                              9,
                              9,
                              9,
                              9};
  for (char c : listening)
    maskedListening.push_back(static_cast<char>(c ^ 9));
  // An unmasked, well-formed result follows in the same send, so only the broken connection can
  // keep it from being heard.
  Peer peer([&](Peer& p) { p.send(maskedListening + text(finalResult("febre"))); });
  SpeechSession session(peer.url());
  ASSERT_TRUE(session.runUntil([&] { return !session.errors().empty(); }));
  session.runUntil([] { return false; }, 200ms);
  ASSERT_EQ(session.errors().size(), 1u);
  EXPECT_THAT(session.errors()[0], HasSubstr("(code 1002: the service sent a masked frame)"));
  EXPECT_TRUE(session.finals().empty());
  // The masked payload would unmask to a proper listening message; the missing log line shows that
  // it was never acted on.
  EXPECT_EQ(std::count(session.log().begin(), session.log().end(), "speech: listening"), 0);
  EXPECT_FALSE(session.client().isListening());
}

}  // namespace
