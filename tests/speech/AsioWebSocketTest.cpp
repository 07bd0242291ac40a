// The WebSocket transport through the interface the speech client uses, against the real
// speech server on 127.0.0.1.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "RawWebSocketPeer.h"
#include "SpeechServer.h"
#include "platform/speech/AsioWebSocket.h"
#include "platform/speech/WebSocket.h"
#include "tests/support/LoopbackListener.h"

namespace {

using namespace std::chrono_literals;

constexpr const char* kKey = "chave-do-transporte";
const std::filesystem::path kFixtures = SAUDE_SPEECH_FIXTURES;
// Opens a speech session. The tests that send it expect a listening message as the first answer,
// and use that as their known reply.
constexpr const char* kStart =
    R"({"type":"start","model":"pt-BR-padrao","sampleRate":16000,"encoding":"pcm16le","options":{}})";

// Everything the connection reports, in order, and the messages it is to send once open.
class Recorder : public speech::WebSocket::Listener {
 public:
  Recorder() : socket_(speech::AsioWebSocket::make(*this)) {}

  speech::WebSocket& socket() { return *socket_; }
  const std::vector<std::string>& events() const { return events_; }
  const std::vector<std::string>& messages() const { return messages_; }
  // Replaces what was queued before. Nothing is sent here: the texts leave one at a time from
  // onWritable, so this has to be called before the connection reports that it can write.
  void sendOnceOpen(std::vector<std::string> texts) {
    outgoing_.assign(texts.begin(), texts.end());
  }

  // Drives the socket from the test's own thread until done holds, and returns false once the
  // limit has passed. The condition is tested before the first poll, so one that already holds
  // costs nothing. The event list needs no lock, as it is read between polls.
  bool pollUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = 30s) {
    const auto until = std::chrono::steady_clock::now() + limit;
    while (!done()) {
      if (std::chrono::steady_clock::now() > until) return false;
      socket_->poll();
      std::this_thread::sleep_for(1ms);
    }
    return true;
  }
  // Matches the whole entry: "closed" alone would not find "closed 1000".
  bool heard(const std::string& event) const {
    return std::find(events_.begin(), events_.end(), event) != events_.end();
  }
  // Compares only the start, because the entries carry a code: "closed 1002" and "failed 401" both
  // count as an end.
  bool ended() const {
    return std::any_of(events_.begin(), events_.end(), [](const std::string& e) {
      return e.starts_with("closed") || e.starts_with("failed");
    });
  }

  // The reason given with the latest failure or close; empty until one of them is reported.
  std::string why;

 private:
  void onOpen() override {
    events_.push_back("open");
    // Starts the sending: without this request nothing here would ask for the onWritable call that
    // takes the first queued text.
    socket_->wantToWrite();
  }
  void onConnectFailed(int httpStatus, std::string reason) override {
    events_.push_back("failed " + std::to_string(httpStatus));
    why = std::move(reason);
  }
  void onWritable() override {
    if (outgoing_.empty()) return;
    // A text that is not accepted stays at the front of the queue and is tried again at the next
    // onWritable, so the order is kept and nothing is dropped.
    if (!socket_->send(true, outgoing_.front())) return;
    outgoing_.pop_front();
    // Asks for another turn only while something is left, so an emptied queue ends the chain of
    // requests.
    if (!outgoing_.empty()) socket_->wantToWrite();
  }
  void onMessage(bool binary, std::string bytes) override {
    events_.push_back(binary ? "binary" : "text");
    messages_.push_back(std::move(bytes));
  }
  // Leaves an event but no entry in messages_, so a test can tell an oversized message from one
  // that was delivered.
  void onMessageTooLarge() override { events_.push_back("too large"); }
  void onClosed(std::optional<int> code, std::string reason) override {
    // A connection that ends without a close code is recorded as "closed -", which keeps it apart
    // from any numbered close.
    events_.push_back("closed " + (code ? std::to_string(*code) : std::string("-")));
    why = std::move(reason);
  }

  std::unique_ptr<speech::WebSocket> socket_;
  std::deque<std::string> outgoing_;
  std::vector<std::string> events_;
  std::vector<std::string> messages_;
};

struct Served {
  SpeechServer server{kFixtures, kKey};
  // Port 0 lets the system pick a free port, so runs side by side do not collide; request reads
  // the chosen one back through boundPort.
  Served() { EXPECT_TRUE(server.listen("127.0.0.1", 0)); }
  speech::WebSocketRequest request(std::string key, std::size_t maxMessage = 65536) const {
    return {{false, "127.0.0.1", server.boundPort(), "/fala"}, "Bearer " + key, maxMessage};
  }
};

TEST(AsioWebSocket, CarriesMessagesBothWaysUntilThePeerCloses) {
  Served served;
  Recorder recorder;
  // The stop goes out after the start, in a second onWritable turn, and leads the server to finish
  // the session and close with 1000, the code for a normal end.
  recorder.sendOnceOpen({kStart, R"({"type":"stop"})"});
  ASSERT_TRUE(recorder.socket().open(served.request(kKey)));
  ASSERT_TRUE(recorder.pollUntil([&] { return recorder.ended(); }));
  // The opening, at least one message and the close. Further messages in between are allowed, so
  // only the two ends of the list are compared exactly.
  ASSERT_GE(recorder.events().size(), 3u);
  EXPECT_EQ(recorder.events().front(), "open");
  EXPECT_EQ(recorder.events().back(), "closed 1000");
  ASSERT_FALSE(recorder.messages().empty());
  EXPECT_EQ(recorder.messages().front(), R"({"type":"listening"})");
}

TEST(AsioWebSocket, ARefusedUpgradeGivesItsStatusAndNoConnectionItsReason) {
  Served served;
  Recorder refused;
  ASSERT_TRUE(refused.socket().open(served.request("outra-chave")));
  ASSERT_TRUE(refused.pollUntil([&] { return refused.ended(); }));
  EXPECT_EQ(refused.events(), std::vector<std::string>{"failed 401"});

  // Built while the server still runs, because it needs the bound port. After stop nobody listens
  // there, and the same request now meets a refused connection.
  auto request = served.request(kKey);
  served.server.stop();
  Recorder nobody;
  ASSERT_TRUE(nobody.socket().open(request));
  ASSERT_TRUE(nobody.pollUntil([&] { return nobody.ended(); }));
  // The 0 says that no HTTP answer came at all, unlike the 401 above, so the reason text is the
  // only explanation left and must not be empty.
  EXPECT_EQ(nobody.events(), std::vector<std::string>{"failed 0"});
  EXPECT_FALSE(nobody.why.empty());
}

TEST(AsioWebSocket, AMessageOverTheLimitIsReportedNotKept) {
  Served served;
  Recorder recorder;
  recorder.sendOnceOpen({kStart});
  // The limit is 8 bytes, while the server's first answer, the listening message, has 20, so the
  // very first message is already over it.
  ASSERT_TRUE(recorder.socket().open(served.request(kKey, 8)));
  ASSERT_TRUE(recorder.pollUntil([&] { return recorder.heard("too large"); }));
  EXPECT_EQ(recorder.events().front(), "open");
  EXPECT_TRUE(recorder.messages().empty());
}

TEST(AsioWebSocket, AClosedConnectionIsHeardNoMoreAndTheSocketOpensAgain) {
  Served served;
  Recorder recorder;
  ASSERT_TRUE(recorder.socket().open(served.request(kKey)));
  ASSERT_TRUE(recorder.pollUntil([&] { return recorder.heard("open"); }));
  // Closing from this side must add no event: the expected list below has two openings and no
  // "closed" between them.
  recorder.socket().close();
  // Queued only after the first connection has opened and been closed, so the start message can go
  // out on the second connection alone and the single listening answer belongs to that one.
  recorder.sendOnceOpen({kStart});
  ASSERT_TRUE(recorder.socket().open(served.request(kKey)));
  ASSERT_TRUE(recorder.pollUntil([&] { return recorder.heard("text"); }));
  EXPECT_EQ(recorder.events(), (std::vector<std::string>{"open", "open", "text"}));
  EXPECT_EQ(recorder.messages(), std::vector<std::string>{R"({"type":"listening"})"});
}

// An HTTP server on 127.0.0.1 that keeps the Authorization header of every request and answers
// each as the test says.
class HeaderServer {
 public:
  using Answer = std::function<void(httplib::Response&)>;
  explicit HeaderServer(Answer answer) : answer_(std::move(answer)) {
    server_.Get(".*", [this](const httplib::Request& req, httplib::Response& res) {
      {
        // Requests are handled on the server's threads while the test reads the list from its own.
        // The lock covers just the list and is released before the answer is made.
        std::lock_guard lock(mutex_);
        authorizations_.push_back(req.get_header_value("Authorization"));
      }
      answer_(res);
    });
    // Binding happens before the thread starts, so the port is known as soon as the constructor
    // returns.
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    // Waits until the server really listens, so that a test can connect at once and a stop in the
    // destructor cannot come before the listening has begun.
    while (!server_.is_running())
      std::this_thread::sleep_for(1ms);
  }
  ~HeaderServer() {
    // stop makes listen_after_bind return; the join after it would otherwise wait for ever.
    server_.stop();
    thread_.join();
  }
  int port() const { return port_; }
  // Returns a copy made under the lock, so the caller can compare it while requests are still
  // coming in.
  std::vector<std::string> authorizations() const {
    std::lock_guard lock(mutex_);
    return authorizations_;
  }

 private:
  Answer answer_;
  httplib::Server server_;
  std::thread thread_;
  int port_ = 0;
  mutable std::mutex mutex_;
  std::vector<std::string> authorizations_;
};

// A service that answers the upgrade with a redirect: the key stays where it was sent.
TEST(AsioWebSocket, ARedirectIsAFailureAndTheKeyGoesNowhereElse) {
  // Lives through all four rounds and records the header of any GET that reaches it, so one
  // followed redirect in any round would show in the check at the end.
  HeaderServer elsewhere([](httplib::Response& res) { res.status = 404; });
  const std::string target = "http://127.0.0.1:" + std::to_string(elsewhere.port()) + "/fala";
  for (int status : {301, 302, 307, 308}) {
    SCOPED_TRACE(status);
    HeaderServer redirecting([&](httplib::Response& res) {
      res.status = status;
      res.set_header("Location", target);
    });
    Recorder recorder;
    ASSERT_TRUE(recorder.socket().open(
        {{false, "127.0.0.1", redirecting.port(), "/fala"}, std::string("Bearer ") + kKey, 65536}));
    ASSERT_TRUE(recorder.pollUntil([&] { return recorder.ended(); }));
    // A single event rules out both an "open" before the failure and a second report of the same
    // failure.
    ASSERT_EQ(recorder.events().size(), 1u);
    EXPECT_TRUE(recorder.events()[0].starts_with("failed")) << recorder.events()[0];
    // One entry means one request: the key was sent to the redirecting server once and the attempt
    // was not repeated.
    EXPECT_EQ(redirecting.authorizations(),
              std::vector<std::string>{std::string("Bearer ") + kKey});
  }
  EXPECT_TRUE(elsewhere.authorizations().empty());
}

using Peer = RawWebSocketPeer;

// A frame as only a client may send it: masked, here with a key of 1, 2, 3, 4.
std::string masked(int opcode, std::string_view payload) {
  const char key[4] = {1, 2, 3, 4};
  // The first byte is the final-fragment bit with the opcode, the second the mask bit with the
  // length. The length has only seven bits here, so the payload may be at most 125 bytes; longer
  // ones need the extended form.
  std::string out{static_cast<char>(0x80 | opcode),
                  static_cast<char>(0x80 | payload.size()),
                  key[0],
                  key[1],
                  key[2],
                  key[3]};
  for (std::size_t i = 0; i < payload.size(); ++i)
    out.push_back(static_cast<char>(payload[i] ^ key[i % 4]));
  return out;
}

// RFC 6455 sections 5.1, 5.2 and 5.5: a frame a service may not send fails the connection with
// 1002, heard once, and no message of it or after it reaches the listener.
TEST(AsioWebSocket, AFrameAServiceMayNotSendFailsTheConnectionWithAProtocolError) {
  const std::string listening = Peer::frame(Peer::kText, R"({"type":"listening"})");
  std::string unfinishedPing = Peer::frame(Peer::kPing, "p");
  // Writing the bare opcode clears the final-fragment bit, which turns the ping into the start of
  // a fragmented one; control frames may not be fragmented.
  unfinishedPing[0] = static_cast<char>(Peer::kPing);
  std::string reserved = listening;
  // 0x40 is the first reserved bit, which means something only when an extension was agreed on in
  // the handshake.
  reserved[0] = static_cast<char>(reserved[0] | 0x40);
  std::string unknownOpcode = listening;
  // The final-fragment bit with opcode 3, one of the data opcodes that the protocol leaves
  // undefined.
  unknownOpcode[0] = static_cast<char>(0x83);
  std::string continuation = listening;
  // The final-fragment bit with opcode 0, a continuation, although the message before it was
  // complete and left nothing to continue.
  continuation[0] = static_cast<char>(0x80);
  const struct {
    const char* name;
    std::string frame;
    const char* why;
  } cases[] = {
      {"masked", masked(Peer::kText, R"({"type":"listening"})"), "a masked frame"},
      {"masked ping", masked(Peer::kPing, "p"), "a masked frame"},
      {"reserved bit", reserved, "reserved bits"},
      {"unknown opcode", unknownOpcode, "unknown opcode 3"},
      {"fragmented ping", unfinishedPing, "control frame"},
      {"continuation of nothing", continuation, "a continuation of no message"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The bad frame goes out between two good ones in a single write. The first good one shows
    // that the connection worked; the last must stay unheard, which is why only one "text" is
    // expected.
    Peer peer([&](Peer& p) { p.send(listening + c.frame + listening); });
    Recorder recorder;
    ASSERT_TRUE(recorder.socket().open(
        {{false, "127.0.0.1", peer.port(), "/fala"}, std::string("Bearer ") + kKey, 65536}));
    // Waits for both sides, because the peer may read the close frame later than the recorder
    // hears of the end.
    ASSERT_TRUE(recorder.pollUntil([&] { return recorder.ended() && peer.count(Peer::kClose); }));
    // The condition never holds, so this simply polls for 100 ms more and its result is ignored. A
    // second close report or a late message gets the time to show itself before the exact
    // comparison.
    recorder.pollUntil([] { return false; }, 100ms);
    EXPECT_EQ(recorder.events(), (std::vector<std::string>{"open", "text", "closed 1002"}));
    EXPECT_THAT(recorder.why, testing::HasSubstr(c.why));
    const auto frames = peer.frames();
    ASSERT_EQ(peer.count(Peer::kClose), 1);
    EXPECT_EQ(frames.back().opcode, Peer::kClose);
    // The close code in network byte order: 0x03EA is 3 * 256 + 234 = 1002. The payload ends
    // there, so no reason text is sent with it.
    EXPECT_EQ(frames.back().payload, std::string("\x03\xEA"));
    // Matters for the two ping cases: a ping that breaks the rules must not be answered as if it
    // were a good one.
    EXPECT_EQ(peer.count(Peer::kPong), 0);
  }
}

// A message in fragments with pings between them is one message, and the pings of a read get
// one pong, for the latest (RFC 6455 sections 5.4 and 5.5.3).
TEST(AsioWebSocket, FragmentsMakeOneMessageAndPingsBetweenThemOnePongForTheLatest) {
  std::string first = Peer::frame(Peer::kText, R"({"type":)");
  // Without the final-fragment bit this frame only begins a message. The frame with opcode 0 ends
  // it, and the two payloads join into {"type":"listening"}.
  first[0] = static_cast<char>(Peer::kText);
  const std::string last = Peer::frame(0, R"("listening"})");
  Peer peer([&](Peer& p) {
    p.send(first + Peer::frame(Peer::kPing, "a") + Peer::frame(Peer::kPing, "b") + last);
  });
  Recorder recorder;
  ASSERT_TRUE(recorder.socket().open(
      {{false, "127.0.0.1", peer.port(), "/fala"}, std::string("Bearer ") + kKey, 65536}));
  ASSERT_TRUE(recorder.pollUntil([&] {
    const auto frames = peer.frames();
    // Waits for the pong that carries "b". A pong for "a" may come first when the pings arrive in
    // separate reads, and must not end the wait.
    return recorder.heard("text") && !frames.empty() && frames.back().payload == "b";
  }));
  EXPECT_EQ(recorder.events(), (std::vector<std::string>{"open", "text"}));
  EXPECT_EQ(recorder.messages(), std::vector<std::string>{R"({"type":"listening"})"});
  // One read holds the four frames, or a few reads do.
  EXPECT_GE(peer.count(Peer::kPong), 1);
  // Two pongs are possible only when a read ends between the pings: then "a" is answered and "b"
  // after it. When one read holds both, "b" alone gets a pong.
  EXPECT_LE(peer.count(Peer::kPong), 2);
}

// A service on 127.0.0.1 that reads one opening request and writes `answer`.
class CannedAnswer {
 public:
  explicit CannedAnswer(std::string answer)
      : answer_(std::move(answer)), thread_([this] { serve(); }) {}
  ~CannedAnswer() {
    // Wakes an accept that is still waiting because no client came; it then fails and serve
    // returns. Without this the join could block for ever.
    shutdown(listener_.fd(), SHUT_RDWR);
    thread_.join();
  }
  int port() const { return listener_.port(); }

 private:
  void serve() {
    const int fd = accept(listener_.fd(), nullptr, nullptr);
    if (fd < 0) return;
    std::string request;
    char c = 0;
    // Reads byte by byte up to the blank line that ends the request's headers, and stops early
    // when the client closes or the read fails.
    while (request.find("\r\n\r\n") == std::string::npos && recv(fd, &c, 1, 0) == 1)
      request.push_back(c);
    // With MSG_NOSIGNAL a client that has already gone makes send fail instead of raising SIGPIPE,
    // which would end the whole test program.
    send(fd, answer_.data(), answer_.size(), MSG_NOSIGNAL);
    char rest[256];
    // Keeps the connection open until the client closes it, so that the client judges the answer
    // itself and not an early disconnect. In the test the recorder is declared after the service
    // and so destroyed first, which lets this loop end before the destructor joins.
    while (recv(fd, rest, sizeof rest, 0) > 0) {
    }
    ::close(fd);
  }

  LoopbackListener listener_{1};
  std::string answer_;
  std::thread thread_;
};

// RFC 6455 section 4.1: an answer that does not complete the handshake is a failed connection.
TEST(AsioWebSocket, AnAnswerThatIsNoUpgradeOfThisRequestIsAFailedConnection) {
  // The accept value is computed from the random key of each request, so a fixed one belongs to
  // another request. The second case carries the same value but must be reported for its missing
  // Upgrade header. The third ends in a blank line like a real answer but has no status line,
  // hence status 0.
  const struct {
    const char* name;
    const char* answer;
    const char* event;
    const char* why;
  } cases[] = {
      {"accept of another key",
       "HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
       "Sec-WebSocket-Accept: s3pPLMBiTxaQ9kYGzzhZRbK+xOo=\r\n\r\n",
       "failed 101", "Sec-WebSocket-Accept"},
      {"no upgrade",
       "HTTP/1.1 101 Switching Protocols\r\nConnection: Upgrade\r\n"
       "Sec-WebSocket-Accept: s3pPLMBiTxaQ9kYGzzhZRbK+xOo=\r\n\r\n",
       "failed 101", "Upgrade: websocket"},
      {"not HTTP", "SSH-2.0-OpenSSH_9.2\r\n\r\n", "failed 0", "not HTTP"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CannedAnswer service(c.answer);
    Recorder recorder;
    ASSERT_TRUE(recorder.socket().open(
        {{false, "127.0.0.1", service.port(), "/fala"}, std::string("Bearer ") + kKey, 65536}));
    ASSERT_TRUE(recorder.pollUntil([&] { return recorder.ended(); }));
    // The complete list is compared, so an "open" before the failure would fail the test as well.
    EXPECT_EQ(recorder.events(), std::vector<std::string>{c.event});
    EXPECT_THAT(recorder.why, testing::HasSubstr(c.why));
  }
}

}  // namespace
