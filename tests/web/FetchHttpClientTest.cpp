/*
 * Checks engine::FetchHttpClient through the HttpClient interface against servers that node runs
 * in the same process. A test starts a transfer, then alternates yields, in which the network
 * moves, with engine frames, in which answers are handed over; a result may be read only once
 * done() holds. The peer of http() chooses its answer by the path, while raw() sends exact bytes
 * for broken, endless or oversized answers. A result that is ok means that the transfer completed,
 * whatever its HTTP status; successBody is what turns an error status into a failure.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/web/FetchHttpClient.h"
#include "tests/support/FramesUntil.h"
#include "tests/web/WebPeers.h"

namespace {

using engine::HttpClient;

// Yields to node's event loop, without frames, until done() holds; false after a minute.
template <class Done>
bool yieldUntil(Done done) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!done()) {
    if (std::chrono::steady_clock::now() > until) return false;
    pauseForPeers(std::chrono::milliseconds(2));
  }
  return true;
}

// The browser's client on its own engine, seen through the interface the app holds: the peers
// and the answers run while the test yields between frames.
struct FetchRun {
  // The order of the members matters: the client is built on the engine above it, and since
  // destruction runs backwards, the client and the engine are gone before the peers are stopped.
  web_peers::Peers peers;
  engine::Engine engine;
  engine::FetchHttpClient fetch{engine};
  HttpClient& http = fetch;
  bool finish(const engine::HttpTransferPtr& transfer) {
    return framesUntil(
        engine, [&] { return transfer->done(); }, std::chrono::milliseconds(2));
  }
};

TEST(FetchHttpClient, DeliversStatusAndBodyOfEveryAnswer) {
  FetchRun run;
  const std::string server = run.peers.http();
  auto ok = run.http.get(server + "/texto");
  auto missing = run.http.get(server + "/missing");
  // Both count from the moment of the call, before any yield or frame.
  EXPECT_EQ(run.http.inFlight(), 2u);
  ASSERT_TRUE(run.finish(ok));
  ASSERT_TRUE(run.finish(missing));
  ASSERT_TRUE(ok->result().ok()) << ok->result().error().message;
  EXPECT_EQ(ok->result()->status, 200);
  EXPECT_EQ(ok->result()->body, "ola");
  // A 404 is still a completed transfer, with its body kept.
  ASSERT_TRUE(missing->result().ok());
  EXPECT_EQ(missing->result()->status, 404);
  EXPECT_EQ(missing->result()->body, "<html>no</html>");
  // Finished transfers leave the count even while the test still holds them.
  EXPECT_EQ(run.http.inFlight(), 0u);
}

// An answer that has arrived waits for the frame's poll: a routine resumes in a frame.
TEST(FetchHttpClient, HandsEachAnswerToItsTransferInAFrame) {
  FetchRun run;
  auto transfer = run.http.get(run.peers.http() + "/texto");
  bool doneBetweenFrames = false;
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!transfer->done() && std::chrono::steady_clock::now() < until) {
    pauseForPeers(std::chrono::milliseconds(5));
    // Sampled after the yield and before the frame, and kept once true, so a single completion
    // outside a frame fails the test.
    doneBetweenFrames = doneBetweenFrames || transfer->done();
    run.engine.frame(1.0 / 60);
  }
  ASSERT_TRUE(transfer->done());
  EXPECT_FALSE(doneBetweenFrames);
  EXPECT_EQ(transfer->result()->body, "ola");
}

TEST(FetchHttpClient, TransportFailuresCarryTheErrorText) {
  struct Case {
    const char* what;
    std::string answer;
  };
  // The first answer promises 1000 bytes and ends after 10. The empty answer marks the case that
  // goes to a closed port instead of to raw().
  const std::vector<Case> cases = {
      {"closed mid-body", "HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\n0123456789"},
      {"not HTTP", "garbage\r\n\r\n"},
      {"refused", ""},
  };
  for (const auto& c : cases) {
    FetchRun run;
    const std::string url =
        (c.answer.empty() ? run.peers.closed() : run.peers.raw(c.answer)) + "/x";
    auto transfer = run.http.get(url);
    ASSERT_TRUE(run.finish(transfer)) << c.what;
    ASSERT_FALSE(transfer->result().ok()) << c.what;
    // The three causes give the same text, which tells only the URL.
    EXPECT_EQ(transfer->result().error().message, "HTTP transfer failed: " + url) << c.what;
  }
}

TEST(FetchHttpClient, ASilentServerHoldsUpNoOtherTransfer) {
  FetchRun run;
  // With no bytes to send, this peer reads the request and never answers.
  auto hanging = run.http.get(run.peers.raw("") + "/nunca");
  auto later = run.http.get(run.peers.http() + "/depois");
  ASSERT_TRUE(run.finish(later));
  EXPECT_EQ(later->result()->body, "pronto");
  // Thirty more yields and frames give the silent transfer its chance to end wrongly.
  for (int i = 0; i < 30; ++i) {
    pauseForPeers(std::chrono::milliseconds(1));
    run.engine.frame(1.0 / 60);
  }
  EXPECT_FALSE(hanging->done());
  EXPECT_EQ(run.http.inFlight(), 1u);
}

TEST(FetchHttpClient, ATransferNobodyHoldsIsAbandonedAndItsConnectionClosed) {
  FetchRun run;
  // The returned pointer is dropped at once, which leaves the transfer without a holder.
  run.http.get(run.peers.raw("") + "/esquecida");
  EXPECT_EQ(run.http.inFlight(), 1u);
  // Waits without frames, since a frame could abandon the transfer before its connection was open,
  // and the closing below would then prove nothing.
  ASSERT_TRUE(yieldUntil([&] { return run.peers.openConnections() == 1; }));
  run.engine.frame(1.0 / 60);
  EXPECT_EQ(run.http.inFlight(), 0u);
  // The peer sees the connection close only through node's event loop, some yields after the frame
  // that dropped the transfer.
  EXPECT_TRUE(framesUntil(
      run.engine, [&] { return run.peers.openConnections() == 0; }, std::chrono::milliseconds(2)));
}

TEST(FetchHttpClient, CarriesALargeBodyWhole) {
  // Exactly the limit, which must still pass; one byte more is refused in
  // AClipBeyondItsLimitAbandonsTheTransfer.
  std::string big(engine::HttpLimits::kAudioBody, '\0');
  // The letters repeat every 26 bytes and shift by one every 4093, so a lost or misplaced chunk
  // shows. Byte 4093 gives 28651 + 1 = 28652, a multiple of 26, hence 'a'; without the shift it
  // would be 'z'.
  for (std::size_t i = 0; i < big.size(); ++i)
    big[i] = static_cast<char>('a' + (i * 7 + i / 4093) % 26);
  FetchRun run;
  auto transfer = run.http.get(run.peers.http() + "/grande/" + std::to_string(big.size()),
                               engine::HttpLimits::kAudioBody);
  ASSERT_TRUE(run.finish(transfer));
  ASSERT_TRUE(transfer->result().ok()) << transfer->result().error().message;
  // Compared as a bool, because EXPECT_EQ would put both huge bodies into the failure text.
  EXPECT_TRUE(transfer->result()->body == big);
}

TEST(FetchHttpClient, ABodyBeyondItsLimitAbandonsTheTransfer) {
  // 1048577 bytes, one more than the limit that applies when get() is given none.
  const std::string tooBig((1 << 20) + 1, '[');
  struct Case {
    const char* what;
    std::string answer;
  };
  // In the first case the header already tells the size; in the second it is known only by
  // counting what arrives.
  const std::vector<Case> cases = {
      {"declared length",
       "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(tooBig.size()) + "\r\n\r\n" + tooBig},
      {"read to the close", "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n" + tooBig}};
  for (const auto& c : cases) {
    FetchRun run;
    const std::string server = run.peers.raw(c.answer);
    auto json = run.http.get(server + "/lista");
    ASSERT_TRUE(run.finish(json)) << c.what;
    ASSERT_FALSE(json->result().ok()) << c.what;
    EXPECT_EQ(json->result().error().message, "body larger than 1048576 bytes: transfer abandoned")
        << c.what;
    // The same answer passes under the larger limit: the limit belongs to the request, not to the
    // server.
    auto audio = run.http.get(server + "/fala.wav", engine::HttpLimits::kAudioBody);
    ASSERT_TRUE(run.finish(audio)) << c.what;
    ASSERT_TRUE(audio->result().ok()) << c.what << ": " << audio->result().error().message;
    EXPECT_EQ(audio->result()->body.size(), tooBig.size()) << c.what;
  }
}

TEST(FetchHttpClient, AClipBeyondItsLimitAbandonsTheTransfer) {
  FetchRun run;
  auto audio = run.http.get(run.peers.raw("HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n" +
                                          std::string(engine::HttpLimits::kAudioBody + 1, 'R')) +
                                "/fala.wav",
                            engine::HttpLimits::kAudioBody);
  ASSERT_TRUE(run.finish(audio));
  ASSERT_FALSE(audio->result().ok());
  EXPECT_EQ(audio->result().error().message, "body larger than 8388608 bytes: transfer abandoned");
}

TEST(FetchHttpClient, ServersThatNeverAnswerOrTrickleEndAtTheTimeOutAndCloseTheirConnections) {
  web_peers::Peers peers;
  engine::Engine engine;
  // The second duration, 400 ms, is the one that the failure messages quote.
  engine::FetchHttpClient fetch(engine,
                                {std::chrono::milliseconds(200), std::chrono::milliseconds(400)});
  HttpClient& http = fetch;
  const std::string silent = peers.raw("");
  std::vector<engine::HttpTransferPtr> transfers;
  for (int i = 0; i < 20; ++i)
    transfers.push_back(http.get(silent + "/nunca/" + std::to_string(i)));
  // This path trickles its answer, so bytes that keep arriving must not put off the time-out.
  transfers.push_back(http.get(peers.http() + "/gota"));
  ASSERT_TRUE(framesUntil(
      engine, [&] { return http.inFlight() == 0; }, std::chrono::milliseconds(2)));
  for (const auto& transfer : transfers) {
    ASSERT_TRUE(transfer->done());
    ASSERT_FALSE(transfer->result().ok());
    EXPECT_EQ(transfer->result().error().message,
              "HTTP transfer timed out after 400 ms: " + transfer->url());
  }
  EXPECT_TRUE(framesUntil(
      engine, [&] { return peers.openConnections() == 0; }, std::chrono::milliseconds(2)));
}

TEST(FetchHttpClient, OnlyA2xxStatusGivesABody) {
  FetchRun run;
  const std::string server = run.peers.http();
  struct Case {
    int status;
    const char* error;
  };
  // An empty error marks a status that must succeed. 418 comes without a reason phrase, so its
  // message ends at the number, with no trailing space.
  for (const Case& c : {Case{200, ""}, Case{204, ""}, Case{404, "HTTP 404 Not Found"},
                        Case{500, "HTTP 500 Internal Server Error"}, Case{418, "HTTP 418"}}) {
    auto transfer = run.http.get(server + "/" + std::to_string(c.status));
    ASSERT_TRUE(run.finish(transfer)) << c.status;
    auto body = engine::successBody(*transfer);
    if (*c.error) {
      ASSERT_FALSE(body.ok()) << c.status;
      EXPECT_EQ(body.error().message, c.error);
    } else {
      EXPECT_TRUE(body.ok()) << c.status;
    }
  }
}

TEST(FetchHttpClient, PostsAnUrlEncodedForm) {
  FetchRun run;
  auto transfer = run.http.postForm(run.peers.http() + "/form", {{"recipient", "/topics/all"}});
  ASSERT_TRUE(run.finish(transfer));
  ASSERT_TRUE(transfer->result().ok()) << transfer->result().error().message;
  // The slashes of the value are escaped as %2F.
  EXPECT_EQ(run.peers.formBodies(), "recipient=%2Ftopics%2Fall");
  EXPECT_EQ(run.peers.formTypes(), "application/x-www-form-urlencoded");
}

TEST(FetchHttpClient, AHeadRequestGetsTheStatusAlone) {
  FetchRun run;
  auto transfer = run.http.head(run.peers.http() + "/texto");
  ASSERT_TRUE(run.finish(transfer));
  ASSERT_TRUE(transfer->result().ok()) << transfer->result().error().message;
  EXPECT_EQ(transfer->result()->status, 200);
  // A GET of the same path gives "ola", so the empty body comes from the method.
  EXPECT_EQ(transfer->result()->body, "");
}

}  // namespace
