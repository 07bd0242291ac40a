/*
 * Runs the libcurl client against small servers on the same machine and checks what a transfer
 * holds once it is done: a status with a body, or an error text. A get or postForm returns a
 * transfer at once, and engine frames then move it forward until done is true; the result is read
 * after that. TestServer gives proper HTTP answers, while RawServer sends fixed bytes, which
 * allows broken, oversized or absent answers. The tests also check limits on size and time,
 * release of sockets, and the helpers that turn a finished transfer into a body or an audio clip.
 */
#include <gtest/gtest.h>

#include "platform/engine/CurlHttpClient.h"
#include "platform/engine/Engine.h"
#include "tests/online/OnlineTestKit.h"
#include "tests/support/LoopbackListener.h"
#include "tests/support/OpenSockets.h"

namespace {

using engine::HttpClient;

// The libcurl client on its own engine, seen through the interface the app holds: frames poll
// it.
struct HttpRun {
  // The order of the members matters: the client is built on the engine and the reference is bound
  // to the client, so each needs the one above it, and destruction runs the other way.
  engine::Engine engine;
  engine::CurlHttpClient curl{engine};
  HttpClient& http = curl;
  // Hands on the verdict of runUntil, so callers assert it before they read the result of a
  // transfer that may not be done.
  bool finish(const engine::HttpTransferPtr& transfer) {
    return runUntil(engine, [&] { return transfer->done(); });
  }
};

TEST(HttpClient, DeliversStatusAndBodyOfEveryAnswer) {
  TestServer server([](const httplib::Request& req, httplib::Response& res) {
    if (req.path == "/missing") {
      res.status = 404;
      res.set_content("<html>no</html>", "text/html");
      return;
    }
    res.set_content("ola", "text/plain");
  });
  HttpRun run;
  auto ok = run.http.get(server.base() + "/texto");
  auto missing = run.http.get(server.base() + "/missing");
  // Both transfers count as in flight as soon as they are requested, before any frame has run.
  EXPECT_EQ(run.http.inFlight(), 2u);
  ASSERT_TRUE(run.finish(ok));
  ASSERT_TRUE(run.finish(missing));
  ASSERT_TRUE(ok->result().ok());
  EXPECT_EQ(ok->result()->status, 200);
  EXPECT_EQ(ok->result()->body, "ola");
  // A 404 is an answer, not a transport failure: the result is ok and keeps the status and the
  // page. Turning such a status into an error is left to successBody.
  ASSERT_TRUE(missing->result().ok());
  EXPECT_EQ(missing->result()->status, 404);
  EXPECT_EQ(missing->result()->body, "<html>no</html>");
  EXPECT_EQ(run.http.inFlight(), 0u);
}

TEST(HttpClient, TransportFailuresCarryTheErrorText) {
  struct Case {
    const char* what;
    std::string answer;
  };
  // The first answer promises 1000 bytes and closes after 10; the second has no status line.
  // Neither may pass for a finished body.
  const std::vector<Case> cases = {
      {"closed mid-body", "HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\n0123456789"},
      {"not HTTP", "garbage\r\n\r\n"},
  };
  for (const auto& c : cases) {
    RawServer server(c.answer);
    HttpRun run;
    auto transfer = run.http.get(server.base() + "/x");
    ASSERT_TRUE(run.finish(transfer)) << c.what;
    ASSERT_FALSE(transfer->result().ok()) << c.what;
    EXPECT_FALSE(transfer->result().error().message.empty()) << c.what;
  }
  HttpRun run;
  std::string refused;
  {
    // This server lives just long enough to give an address. Once the block ends nothing listens
    // there, so the connection is refused.
    RawServer gone("x");
    refused = gone.base();
  }
  auto transfer = run.http.get(refused + "/x");
  ASSERT_TRUE(run.finish(transfer));
  ASSERT_FALSE(transfer->result().ok());
  // Leaving out the first letter matches both "Connect" and "connect" in curl's wording.
  EXPECT_NE(transfer->result().error().message.find("onnect"), std::string::npos)
      << transfer->result().error().message;
}

TEST(HttpClient, ASilentServerHoldsUpNoOtherTransfer) {
  RawServer silent("");
  TestServer server([](const httplib::Request&, httplib::Response& res) {
    res.set_content("pronto", "text/plain");
  });
  HttpRun run;
  // Started before the other transfer, so a client that waited for one answer at a time would
  // never finish the second.
  auto hanging = run.http.get(silent.base() + "/nunca");
  auto later = run.http.get(server.base() + "/depois");
  ASSERT_TRUE(run.finish(later));
  EXPECT_EQ(later->result()->body, "pronto");
  run.engine.runFrames(30, 1.0 / 60);
  EXPECT_FALSE(hanging->done());
  EXPECT_EQ(run.http.inFlight(), 1u);
}

TEST(HttpClient, ATransferNobodyHoldsIsAbandoned) {
  RawServer silent("");
  HttpRun run;
  // The returned pointer is dropped at once. The transfer still counts as in flight until the next
  // frame notices that nobody holds it, so callers who want an answer must keep the pointer.
  run.http.get(silent.base() + "/esquecida");
  EXPECT_EQ(run.http.inFlight(), 1u);
  run.engine.frame(1.0 / 60);
  EXPECT_EQ(run.http.inFlight(), 0u);
}

// Taken in over several frames, a share each: every byte once and in order.
TEST(HttpClient, CarriesALargeBodyWhole) {
  std::string big(engine::HttpLimits::kAudioBody, '\0');
  for (std::size_t i = 0; i < big.size(); ++i)
    big[i] = static_cast<char>('a' + (i * 7 + i / 4093) % 26);
  TestServer server([&](const httplib::Request&, httplib::Response& res) {
    res.set_content(big, "application/octet-stream");
  });
  HttpRun run;
  // The body is exactly as long as the limit passed here, which must still be accepted; one byte
  // more is refused in a later test.
  auto transfer = run.http.get(server.base() + "/grande", engine::HttpLimits::kAudioBody);
  // Frames far apart, so that more than a frame's share waits in the socket each time.
  int frames = 0;
  // A limit in real time, so that a stalled transfer fails the test instead of hanging it.
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  for (; !transfer->done() && std::chrono::steady_clock::now() < until; ++frames) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    run.engine.frame(1.0 / 60);
  }
  ASSERT_TRUE(transfer->done());
  ASSERT_TRUE(transfer->result().ok()) << transfer->result().error().message;
  // Compared inside EXPECT_TRUE because EXPECT_EQ would print both bodies, megabytes each, on a
  // mismatch.
  EXPECT_TRUE(transfer->result()->body == big);
  // Taking at most one share per frame needs about size / share frames. Far fewer would mean that
  // a frame took in more than its share; the 1 is slack.
  EXPECT_GE(frames, static_cast<int>(big.size() / engine::HttpLimits::kBodyPerFrame) - 1);
}

TEST(HttpClient, ABodyBeyondItsLimitAbandonsTheTransfer) {
  // 1048577 bytes, one more than the default limit of 1048576 named in the error text.
  const std::string tooBig((1 << 20) + 1, '[');
  struct Case {
    const char* what;
    std::string answer;
  };
  // With a declared length the excess can be known from the headers; without one it shows only by
  // counting bytes as they arrive. Both ways must end in the same error.
  const std::vector<Case> cases = {
      {"declared length",
       "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(tooBig.size()) + "\r\n\r\n" + tooBig},
      {"read to the close", "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n" + tooBig}};
  for (const auto& c : cases) {
    RawServer server(c.answer);
    HttpRun run;
    auto json = run.http.get(server.base() + "/lista");
    ASSERT_TRUE(run.finish(json)) << c.what;
    ASSERT_FALSE(json->result().ok()) << c.what;
    EXPECT_EQ(json->result().error().message, "body larger than 1048576 bytes: transfer abandoned")
        << c.what;
    // The same answer passes under the larger limit, so the limit belongs to the request and not
    // to the client or the server.
    auto audio = run.http.get(server.base() + "/fala.wav", engine::HttpLimits::kAudioBody);
    ASSERT_TRUE(run.finish(audio)) << c.what;
    ASSERT_TRUE(audio->result().ok()) << c.what;
    EXPECT_EQ(audio->result()->body.size(), tooBig.size()) << c.what;
  }
}

TEST(HttpClient, AClipBeyondItsLimitAbandonsTheTransfer) {
  // One byte over the 8388608 allowed for audio, with no length declared.
  RawServer server("HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n" +
                   std::string(engine::HttpLimits::kAudioBody + 1, 'R'));
  HttpRun run;
  auto audio = run.http.get(server.base() + "/fala.wav", engine::HttpLimits::kAudioBody);
  ASSERT_TRUE(run.finish(audio));
  ASSERT_FALSE(audio->result().ok());
  EXPECT_EQ(audio->result().error().message, "body larger than 8388608 bytes: transfer abandoned");
}

TEST(HttpClient, ServersThatNeverAnswerOrTrickleEndAtTheTimeOutAndReleaseTheirSockets) {
  // Connections are taken by the kernel into the queue and never accepted nor answered.
  LoopbackListener silent(1024);
  engine::Engine engine;
  engine::CurlHttpClient curl(engine,
                              {std::chrono::milliseconds(200), std::chrono::milliseconds(400)});
  HttpClient& http = curl;
  // Taken once the silent listener and the client exist, so that their own sockets are part of the
  // baseline.
  const int before = openSockets();
  {
    TestServer trickle([](const httplib::Request&, httplib::Response& res) {
      res.set_chunked_content_provider("text/plain", [](std::size_t, httplib::DataSink& sink) {
        // A byte every 50 ms keeps the connection busy, so a limit on silence alone would not end
        // this transfer; the time it takes as a whole has to be limited.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        return sink.write("x", 1);
      });
    });
    std::vector<engine::HttpTransferPtr> transfers;
    // Far more than are connected to one host at a time, so some are still queued when their time
    // runs out. Those have to end with an error too.
    for (int i = 0; i < 300; ++i)
      transfers.push_back(http.get(silent.base() + "/nunca/" + std::to_string(i)));
    transfers.push_back(http.get(trickle.base() + "/gota"));
    ASSERT_TRUE(runUntil(engine, [&] { return http.inFlight() == 0; }));
    for (const auto& transfer : transfers) {
      ASSERT_TRUE(transfer->done());
      ASSERT_FALSE(transfer->result().ok());
      // curl words the time-out by the step it cut: "timed out" for a transfer, "timeout" for
      // one still queued for the host's few connections, "time-out" for a connect.
      const std::string& why = transfer->result().error().message;
      EXPECT_TRUE(why.find("timed out") != std::string::npos ||
                  why.find("timeout") != std::string::npos ||
                  why.find("time-out") != std::string::npos)
          << why;
    }
  }
  // Not an equality, since fewer open sockets than before is no leak.
  EXPECT_LE(openSockets(), before);
}

TEST(HttpClient, OnlyA2xxStatusGivesABody) {
  TestServer server([](const httplib::Request& req, httplib::Response& res) {
    // The path carries the status to answer with: "/404" without its slash becomes 404.
    res.status = std::stoi(req.path.substr(1));
    // HTTP does not allow a body with 204; successBody must still count that answer as a success.
    if (res.status != 204) res.set_content(R"({"fim":1})", "application/json");
  });
  HttpRun run;
  struct Case {
    int status;
    const char* error;
  };
  // Case is named in each entry because the loop has to deduce the type of the braced list. 418 is
  // expected without a phrase and without a trailing space, and 302 comes back as an error like
  // the others outside 2xx.
  for (const Case& c : {Case{200, ""}, Case{204, ""}, Case{404, "HTTP 404 Not Found"},
                        Case{500, "HTTP 500 Internal Server Error"}, Case{418, "HTTP 418"},
                        Case{302, "HTTP 302 Found"}}) {
    auto transfer = run.http.get(server.base() + "/" + std::to_string(c.status));
    ASSERT_TRUE(run.finish(transfer)) << c.status;
    auto body = engine::successBody(*transfer);
    // Tests the first character, so a case that has an error text takes the failing branch and the
    // others expect a body.
    if (*c.error) {
      ASSERT_FALSE(body.ok()) << c.status;
      EXPECT_EQ(body.error().message, c.error);
    } else {
      EXPECT_TRUE(body.ok()) << c.status;
    }
  }
}

TEST(HttpClient, PostsAnUrlEncodedForm) {
  TestServer server(
      [](const httplib::Request&, httplib::Response& res) { res.set_content("ok", "text/plain"); });
  HttpRun run;
  auto transfer = run.http.postForm(server.base() + "/form", {{"recipient", "/topics/all"}});
  ASSERT_TRUE(run.finish(transfer));
  // Asserted before the indexing below, which would read past the end if no request had arrived.
  ASSERT_EQ(server.bodies().size(), 1u);
  // The slashes in the value are escaped, so "/topics/all" travels as %2Ftopics%2Fall.
  EXPECT_EQ(server.bodies()[0], "recipient=%2Ftopics%2Fall");
  EXPECT_EQ(server.contentTypes()[0], "application/x-www-form-urlencoded");
}

TEST(HttpClient, EscapesTextAsOneSegment) {
  // Escaping works on bytes, not letters: ç is C3 A7 in UTF-8 and becomes two escapes.
  EXPECT_EQ(HttpClient::escape("dor de cabeça"), "dor%20de%20cabe%C3%A7a");
  EXPECT_EQ(HttpClient::escape("a/b?c#d"), "a%2Fb%3Fc%23d");
  // The four marks - _ . ~ are unreserved in URLs and must pass through unchanged.
  EXPECT_EQ(HttpClient::escape("a-b_c.d~e"), "a-b_c.d~e");
  // The length of 6 is given because the string holds a zero byte, at which a plain literal would
  // end. The plus is escaped since form decoding reads a bare one as a space.
  EXPECT_EQ(HttpClient::escape(std::string("a+b\x01\0=", 6)), "a%2Bb%01%00%3D");
}

TEST(HttpClient, NamesTheStandardReasonPhrases) {
  EXPECT_EQ(HttpClient::reasonPhrase(404), "Not Found");
  EXPECT_EQ(HttpClient::reasonPhrase(500), "Internal Server Error");
  EXPECT_EQ(HttpClient::reasonPhrase(503), "Service Unavailable");
  // 299 is a valid status without a registered phrase, so the result is empty rather than a
  // general text for its class.
  EXPECT_EQ(HttpClient::reasonPhrase(299), "");
}

TEST(HttpClient, DecodesOnlyWavBodies) {
  TestServer server([](const httplib::Request& req, httplib::Response& res) {
    std::string wav = wavBytes(800);
    if (req.path == "/bom.wav") res.set_content(wav, "audio/wav");
    // 30 bytes cannot hold even the RIFF, format and data headers, which take at least 44.
    if (req.path == "/cortado.wav") res.set_content(wav.substr(0, 30), "audio/wav");
    if (req.path == "/html.wav") res.set_content("<html>a page</html>", "text/html");
  });
  HttpRun run;
  auto good = run.http.get(server.base() + "/bom.wav");
  auto cut = run.http.get(server.base() + "/cortado.wav");
  auto html = run.http.get(server.base() + "/html.wav");
  for (auto* t : {&good, &cut, &html})
    ASSERT_TRUE(run.finish(*t));
  auto clip = engine::decodeWavResponse(*good, "bom");
  ASSERT_TRUE(clip.ok()) << clip.error().message;
  EXPECT_EQ((*clip)->frames(), 800u);
  EXPECT_EQ((*clip)->name, "bom");
  EXPECT_FALSE(engine::decodeWavResponse(*cut, "cortado").ok());
  auto notWav = engine::decodeWavResponse(*html, "html");
  // The page arrived with status 200, so only its content tells that it is not audio; a successful
  // status is not enough to decode a body.
  ASSERT_FALSE(notWav.ok());
  EXPECT_NE(notWav.error().message.find("not a WAV body"), std::string::npos);
}

}  // namespace
