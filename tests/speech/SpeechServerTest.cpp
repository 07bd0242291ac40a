// The reference speech server against clients that misbehave: malformed start messages, idle
// sessions, too many sessions from one address, noise that never pauses.
#include <arpa/inet.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sndfile.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "Catalogue.h"
#include "Listener.h"
#include "SpeechServer.h"
#include "SpeechTokens.h"
#include "platform/speech/AsioWebSocket.h"
#include "platform/speech/WebSocket.h"

namespace {

using namespace std::chrono_literals;
using testing::HasSubstr;

constexpr const char* kKey = "chave-do-servidor";
const std::filesystem::path kFixtures = SAUDE_SPEECH_FIXTURES;
constexpr const char* kStart =
    R"({"type":"start","model":"pt-BR-padrao","sampleRate":16000,"encoding":"pcm16le","options":{}})";

// One client session: sends its texts once open, and keeps what the server says and how the
// connection ended.
class Client : public speech::WebSocket::Listener {
 public:
  explicit Client(int port, std::vector<std::string> texts = {})
      : socket_(speech::AsioWebSocket::make(*this)), outgoing_(texts.begin(), texts.end()) {
    EXPECT_TRUE(
        socket_->open({{false, "127.0.0.1", port, "/fala"}, std::string("Bearer ") + kKey, 65536}));
  }

  // Polls until done() holds; false after 30 s without.
  bool pollUntil(const std::function<bool()>& done) {
    const auto until = std::chrono::steady_clock::now() + 30s;
    while (!done()) {
      if (std::chrono::steady_clock::now() > until) return false;
      socket_->poll();
      std::this_thread::sleep_for(1ms);
    }
    return true;
  }
  bool waitForEnd() {
    return pollUntil([this] { return ended.has_value(); });
  }
  bool waitForOpen() {
    return pollUntil([this] { return open || ended; });
  }

  bool open = false;
  std::optional<std::string> ended;  // "closed CODE" or "failed STATUS"
  std::vector<nlohmann::json> messages;

 private:
  void onOpen() override {
    open = true;
    socket_->wantToWrite();
  }
  void onConnectFailed(int httpStatus, std::string) override {
    ended = "failed " + std::to_string(httpStatus);
  }
  void onWritable() override {
    if (outgoing_.empty() || !socket_->send(true, outgoing_.front())) return;
    outgoing_.pop_front();
    if (!outgoing_.empty()) socket_->wantToWrite();
  }
  void onMessage(bool, std::string bytes) override {
    messages.push_back(nlohmann::json::parse(bytes, nullptr, false));
  }
  void onMessageTooLarge() override {}
  void onClosed(std::optional<int> code, std::string) override {
    ended = "closed " + (code ? std::to_string(*code) : std::string("-"));
  }

  std::unique_ptr<speech::WebSocket> socket_;
  std::deque<std::string> outgoing_;
};

struct Served {
  explicit Served(SpeechServer::Limits limits = {}) : server(kFixtures, kKey, {}, limits) {
    EXPECT_TRUE(server.listen("127.0.0.1", 0));
  }
  int port() const { return server.boundPort(); }
  SpeechServer server;
};

void expectListening(int port) {
  Client client(port, {kStart});
  ASSERT_TRUE(client.pollUntil([&] { return !client.messages.empty() || client.ended; }));
  ASSERT_FALSE(client.messages.empty()) << *client.ended;
  EXPECT_EQ(client.messages.front(), nlohmann::json::parse(R"({"type":"listening"})"));
}

struct MalformedStart {
  const char* name;
  const char* text;
};

class SpeechServerStart : public testing::TestWithParam<MalformedStart> {};

TEST_P(SpeechServerStart, AFieldOfTheWrongTypeIsAnErrorAnd1008AndTheServerGoesOn) {
  Served served;
  Client client(served.port(), {GetParam().text});
  ASSERT_TRUE(client.waitForEnd());
  EXPECT_EQ(*client.ended, "closed 1008");
  ASSERT_EQ(client.messages.size(), 1u);
  EXPECT_EQ(client.messages[0]["type"], "error");
  EXPECT_TRUE(client.messages[0]["message"].is_string());
  expectListening(served.port());
}

INSTANTIATE_TEST_SUITE_P(
    Fields, SpeechServerStart,
    testing::Values(
        MalformedStart{"RateAsText",
                       R"({"type":"start","sampleRate":"16000","encoding":"pcm16le"})"},
        MalformedStart{"RateNull", R"({"type":"start","sampleRate":null,"encoding":"pcm16le"})"},
        MalformedStart{"EncodingAsNumber", R"({"type":"start","sampleRate":16000,"encoding":5})"},
        MalformedStart{"EncodingAsList",
                       R"({"type":"start","sampleRate":16000,"encoding":["pcm16le"]})"},
        MalformedStart{"ModelAsNumber",
                       R"({"type":"start","model":5,"sampleRate":16000,"encoding":"pcm16le"})"},
        MalformedStart{"ModelAsObject",
                       R"({"type":"start","model":{},"sampleRate":16000,"encoding":"pcm16le"})"},
        MalformedStart{"NoRate", R"({"type":"start","encoding":"pcm16le"})"}),
    [](const auto& info) { return std::string(info.param.name); });

// The head of the server's answer to an opening request with these extra header lines, each of
// its lines ending in CRLF.
std::string answerTo(int port, const std::string& headers) {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  EXPECT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  const std::string request =
      "GET /fala HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgrade: websocket\r\n"
      "Connection: Upgrade\r\nSec-WebSocket-Version: 13\r\n"
      "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n" +
      headers + "\r\n";
  EXPECT_EQ(send(fd, request.data(), request.size(), MSG_NOSIGNAL),
            static_cast<ssize_t>(request.size()));
  std::string answer;
  char buffer[1024];
  while (answer.find("\r\n\r\n") == std::string::npos) {
    const ssize_t got = recv(fd, buffer, sizeof buffer, 0);
    if (got <= 0) break;
    answer.append(buffer, static_cast<std::size_t>(got));
  }
  close(fd);
  return answer.substr(0, answer.find("\r\n\r\n") + 2);
}

// A browser's client sends the key in its subprotocols, base64url without padding; the
// Authorization header, when there is one, decides alone.
TEST(SpeechServerKey, ComesInTheAuthorizationHeaderOrABrowsersSubprotocols) {
  Served served;
  // "chave-do-servidor" and "outra" in base64url.
  const std::string right =
      "Sec-WebSocket-Protocol: saude-speech, saude-speech.bearer.Y2hhdmUtZG8tc2Vydmlkb3I\r\n";
  const std::string wrong = "Sec-WebSocket-Protocol: saude-speech, saude-speech.bearer.b3V0cmE\r\n";
  struct Case {
    const char* what;
    std::string headers;
    const char* status;
  } cases[] = {
      {"header", std::string("Authorization: Bearer ") + kKey + "\r\n", "101"},
      {"subprotocol", right, "101"},
      {"wrong subprotocol key", wrong, "401"},
      {"no key", "", "401"},
      {"wrong header beside a right subprotocol", "Authorization: Bearer outra\r\n" + right, "401"},
  };
  for (const auto& c : cases) {
    const std::string answer = answerTo(served.port(), c.headers);
    EXPECT_EQ(answer.substr(9, 3), c.status) << c.what << ":\n" << answer;
  }
  EXPECT_THAT(answerTo(served.port(), right),
              HasSubstr("\r\nSec-WebSocket-Protocol: saude-speech\r\n"));
}

// The app server's tokens stand for the key, once each and before their expiry, in the
// Authorization header or a browser's subprotocol; the key still works beside them.
TEST(SpeechServerKey, TakesEachTokenOnceBeforeItsExpiryInPlaceOfTheKey) {
  constexpr const char* kSecret = "segredo-partilhado-dos-testes";
  Served served;
  served.server.acceptTokens(kSecret);
  Served withoutTokens;
  SpeechTokens minter(kSecret);
  const auto subprotocol = [](const std::string& credential) {
    return "Sec-WebSocket-Protocol: saude-speech, saude-speech.bearer." + base64Url(credential) +
           "\r\n";
  };
  const auto header = [](const std::string& credential) {
    return "Authorization: Bearer " + credential + "\r\n";
  };
  const std::string once = minter.mint(std::chrono::seconds(60));
  const std::string inHeader = minter.mint(std::chrono::seconds(60));
  struct Case {
    const char* what;
    int port;
    std::string headers;
    const char* status;
  } cases[] = {
      {"token", served.port(), subprotocol(once), "101"},
      {"the same token again", served.port(), subprotocol(once), "401"},
      {"token in the header", served.port(), header(inHeader), "101"},
      {"that one again in a subprotocol", served.port(), subprotocol(inHeader), "401"},
      {"expired token", served.port(),
       subprotocol(minter.mint(std::chrono::seconds(60),
                               SpeechTokens::Clock::now() - std::chrono::seconds(61))),
       "401"},
      {"token of another secret", served.port(),
       subprotocol(SpeechTokens("outro-segredo-de-outra-casa").mint(std::chrono::seconds(60))),
       "401"},
      {"key beside tokens", served.port(), subprotocol(kKey), "101"},
      {"token where none are taken", withoutTokens.port(),
       subprotocol(minter.mint(std::chrono::seconds(60))), "401"},
  };
  for (const auto& c : cases) {
    const std::string answer = answerTo(c.port, c.headers);
    EXPECT_EQ(answer.substr(9, 3), c.status) << c.what << ":\n" << answer;
  }
}

TEST(SpeechServerLimits, AnIdleSessionIsClosedWithAnErrorAfterTheIdleTimeOut) {
  Served served({.idleSeconds = 1});
  Client neverStarted(served.port());
  Client startedThenSilent(served.port(), {kStart});
  for (Client* client : {&neverStarted, &startedThenSilent}) {
    ASSERT_TRUE(client->waitForEnd()) << "still open";
    EXPECT_EQ(*client->ended, "closed 1000");
    ASSERT_FALSE(client->messages.empty());
    EXPECT_EQ(client->messages.back()["type"], "error");
    EXPECT_THAT(client->messages.back()["message"].get<std::string>(), HasSubstr("idle time-out"));
  }
}

TEST(SpeechServerLimits, SessionsFromOneAddressAreCappedAndFreedWhenTheyEnd) {
  Served served({.sessionsPerAddress = 2});
  auto first = std::make_unique<Client>(served.port());
  Client second(served.port());
  ASSERT_TRUE(first->waitForOpen() && first->open);
  ASSERT_TRUE(second.waitForOpen() && second.open);
  Client third(served.port());
  ASSERT_TRUE(third.waitForEnd());
  EXPECT_EQ(*third.ended, "failed 429");

  first.reset();
  // The server hears of the drop on its own time: a new session opens once it has.
  const auto until = std::chrono::steady_clock::now() + 30s;
  bool opened = false;
  while (!opened && std::chrono::steady_clock::now() < until) {
    Client again(served.port());
    ASSERT_TRUE(again.waitForOpen());
    opened = again.open;
  }
  EXPECT_TRUE(opened);
}

std::vector<std::int16_t> readFixture(const std::string& file) {
  SF_INFO info{};
  SNDFILE* sound = sf_open((kFixtures / file).c_str(), SFM_READ, &info);
  EXPECT_NE(sound, nullptr) << file;
  if (!sound) return {};
  std::vector<std::int16_t> samples(static_cast<std::size_t>(info.frames));
  sf_readf_short(sound, samples.data(), info.frames);
  sf_close(sound);
  return samples;
}

TEST(SpeechServerListener, NoiseThatNeverPausesIsHeldNoLongerThanTheLongestUtterance) {
  const Catalogue catalogue = Catalogue::load(kFixtures);
  Listener listener(catalogue, nlohmann::ordered_json::object(), 5.0);
  std::mt19937 random(7);
  std::uniform_int_distribution<int> loud(-20000, 20000);
  std::vector<std::int16_t> noise(Catalogue::kRate / 2);
  std::size_t most = 0;
  for (int block = 0; block < 40; ++block) {
    for (auto& s : noise)
      s = static_cast<std::int16_t>(loud(random));
    EXPECT_TRUE(listener.hear(noise).empty());
    most = std::max(most, listener.utteranceFrames());
  }
  EXPECT_LE(most, 250u) << "frames of one utterance, at 20 ms each";

  // The noise ends; a phrase after a pause is heard as ever.
  std::vector<std::int16_t> phrase(Catalogue::kRate, 0);
  const auto febre = readFixture("febre.wav");
  phrase.insert(phrase.end(), febre.begin(), febre.end());
  phrase.resize(phrase.size() + Catalogue::kRate, 0);
  std::vector<std::string> finals;
  for (const auto& message : listener.hear(phrase))
    if (message["type"] == "result" && message["final"])
      finals.push_back(message["alternatives"][0]["transcript"]);
  EXPECT_EQ(finals, std::vector<std::string>{"estou com febre e calafrios"});
}

}  // namespace
