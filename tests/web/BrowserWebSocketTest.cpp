/*
 * Checks speech::BrowserWebSocket against WebSocket peers that node serves inside the same
 * process. Peer turns each listener callback into one line of text, and a test opens the socket
 * with requestFor, pumps it through pollUntil or heard, and compares the lines. The peers make
 * progress only while the test yields, so an expected event has to be waited for before it is
 * read. Sending is driven by the socket: wantToWrite asks for an onWritable call, and that call
 * hands over one message.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/speech/SpeechProtocol.h"
#include "platform/web/BrowserWebSocket.h"
#include "tests/support/FramesUntil.h"
#include "tests/web/WebPeers.h"

namespace {

using namespace std::chrono_literals;
using testing::HasSubstr;
using testing::Not;

// Writes what it is given to send whenever the socket can take it, and keeps what it hears.
class Peer : public speech::WebSocket::Listener {
 public:
  void onOpen() override { events.push_back("open"); }
  void onConnectFailed(int status, std::string why) override {
    events.push_back("failed " + std::to_string(status) + " " + why);
  }
  void onWritable() override {
    if (outgoing.empty()) return;
    // A refused message stays at the front and is offered again on a later call, so the order of
    // sending holds.
    if (socket->send(outgoing.front().first, outgoing.front().second))
      outgoing.erase(outgoing.begin());
    // Asking again is what brings the next call; with an empty queue the asking stops until a test
    // calls wantToWrite itself.
    if (!outgoing.empty()) socket->wantToWrite();
  }
  void onMessage(bool binary, std::string bytes) override {
    events.push_back((binary ? "binary " : "text ") + bytes);
  }
  void onMessageTooLarge() override { events.push_back("too large"); }
  void onClosed(std::optional<int> code, std::string reason) override {
    // A missing code becomes "-", and the space before the reason is written even when the reason
    // is empty: a cut connection reads "closed - ".
    events.push_back("closed " + (code ? std::to_string(*code) : std::string("-")) + " " + reason);
  }

  // Polls, yielding to node's event loop between polls, until done() or the limit.
  bool pollUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = 60s) {
    const auto until = std::chrono::steady_clock::now() + limit;
    while (!done()) {
      // The limit is checked after done(), so a condition met during the last pause still counts
      // as success.
      if (std::chrono::steady_clock::now() > until) return false;
      socket->poll();
      pauseForPeers(1ms);
    }
    return true;
  }
  bool heard(std::size_t count) {
    // The count is of all events since the Peer was made, not of new ones: heard(4) after heard(1)
    // waits for three more.
    return pollUntil([&] { return events.size() >= count; });
  }

  std::unique_ptr<speech::WebSocket> socket = speech::BrowserWebSocket::make(*this);
  // The flag goes to send() as it is: true for text, false for binary, the opposite sense of the
  // flag in onMessage.
  std::vector<std::pair<bool, std::string>> outgoing;
  std::vector<std::string> events;
};

speech::WebSocketRequest requestFor(int port) {
  return {{false, "127.0.0.1", port, "/fala"}, "Bearer chave-\xC3\xA7", speech::kMaxServiceMessage};
}

TEST(BrowserWebSocket, CarriesTextAndBinaryBothWaysUntilThePeerClosesWithItsCode) {
  web_peers::Peers peers;
  Peer peer;
  // The length 2 is explicit because a literal that begins with a zero byte would otherwise make
  // an empty string. "fecha" is answered by the close, not by an echo.
  peer.outgoing = {{true, "ola"}, {false, std::string("\x00\xFF", 2)}, {true, "fecha"}};
  ASSERT_TRUE(peer.socket->open(requestFor(peers.websocket("echo"))));
  ASSERT_TRUE(peer.heard(1));
  EXPECT_EQ(peer.events[0], "open");
  peer.socket->wantToWrite();
  ASSERT_TRUE(peer.heard(4));
  EXPECT_THAT(peer.events,
              testing::ElementsAre("open", "text ola", "binary " + std::string("\x00\xFF", 2),
                                   "closed 1011 fim"));
  // The origin's token in base64url ("ficha-1" is ZmljaGEtMQ), the first subprotocol the one
  // answered; the key ("chave-ç", Y2hhdmUtw6c) goes nowhere.
  EXPECT_THAT(peers.heard(),
              HasSubstr("token asked\nprotocols saude-speech,saude-speech.bearer.ZmljaGEtMQ\n"));
  EXPECT_THAT(peers.heard(), Not(HasSubstr("Y2hhdmUtw6c")));
  // A further poll after the close must not report it twice.
  peer.socket->poll();
  EXPECT_EQ(peer.events.size(), 4u);
}

TEST(BrowserWebSocket, AMessageOverTheLimitIsReportedNotKeptAndTheConnectionClosedWith1009) {
  web_peers::Peers peers;
  Peer peer;
  ASSERT_TRUE(peer.socket->open(requestFor(peers.websocket("flood"))));
  ASSERT_TRUE(peer.heard(2));
  EXPECT_THAT(peer.events, testing::ElementsAre("open", "too large"));
  // The peer hears of the close only after more yields, so its record is polled for, not read
  // once.
  EXPECT_TRUE(peer.pollUntil([&] {
    return peers.heard().find("closed 1009") != std::string::npos;
  })) << peers.heard();
}

TEST(BrowserWebSocket, AConnectionCutWithoutACloseFrameHasNoCode) {
  web_peers::Peers peers;
  Peer peer;
  peer.outgoing = {{true, "ola"}};
  ASSERT_TRUE(peer.socket->open(requestFor(peers.websocket("cut"))));
  ASSERT_TRUE(peer.heard(1));
  peer.socket->wantToWrite();
  ASSERT_TRUE(peer.heard(2));
  EXPECT_EQ(peer.events[1], "closed - ");
}

TEST(BrowserWebSocket, EachConnectionAsksTheOriginForAFreshToken) {
  web_peers::Peers peers;
  const int port = peers.websocket("echo");
  // The peer's record covers both passes, so the second pass holds only if a new token was given:
  // a repeat of the first would not contain it.
  for (const char* token : {"ZmljaGEtMQ", "ZmljaGEtMg"}) {
    Peer peer;
    ASSERT_TRUE(peer.socket->open(requestFor(port)));
    ASSERT_TRUE(peer.heard(1));
    EXPECT_EQ(peer.events[0], "open");
    EXPECT_THAT(peers.heard(), HasSubstr("saude-speech.bearer." + std::string(token)));
  }
}

TEST(BrowserWebSocket, AnOriginThatGivesNoTokenIsAFailedConnectionThatSaysSo) {
  web_peers::Peers peers;
  Peer peer;
  const int port = peers.websocket("notoken");
  ASSERT_TRUE(peer.socket->open(requestFor(port)));
  ASSERT_TRUE(peer.heard(1));
  EXPECT_EQ(peer.events[0],
            "failed 0 the page's origin gave no speech token: POST http://127.0.0.1:" +
                std::to_string(port) + "/speech-token answered 403 with no token");
  // With no token the WebSocket handshake is never begun, so the peer records no subprotocols.
  EXPECT_THAT(peers.heard(), Not(HasSubstr("protocols")));
  // Here false is the good outcome: the whole 300 ms passed without a second event.
  EXPECT_FALSE(peer.pollUntil([&] { return peer.events.size() > 1; }, 300ms));
}

TEST(BrowserWebSocket, NoPeerIsAFailedConnectionAndAClosedSocketHearsNothingMore) {
  web_peers::Peers peers;
  Peer peer;
  const int gone = std::stoi(peers.closed().substr(17));
  ASSERT_TRUE(peer.socket->open(requestFor(gone)));
  ASSERT_TRUE(peer.heard(1));
  EXPECT_THAT(peer.events[0], HasSubstr("failed 0 "));
  // The socket that failed is opened again and closed before any poll, so not even "open" may be
  // heard from the second connection.
  ASSERT_TRUE(peer.socket->open(requestFor(peers.websocket("echo"))));
  peer.socket->close();
  EXPECT_FALSE(peer.socket->send(true, "ola"));
  EXPECT_FALSE(peer.pollUntil([&] { return peer.events.size() > 1; }, 300ms));
}

}  // namespace
