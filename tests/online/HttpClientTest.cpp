#include <gtest/gtest.h>

#include "platform/engine/Engine.h"
#include "platform/engine/HttpClient.h"
#include "tests/online/OnlineTestKit.h"

namespace {

using engine::HttpClient;

// A client on its own engine: frames poll it.
struct HttpRun {
  engine::Engine engine;
  HttpClient http{engine};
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
  EXPECT_EQ(run.http.inFlight(), 2u);
  ASSERT_TRUE(run.finish(ok));
  ASSERT_TRUE(run.finish(missing));
  ASSERT_TRUE(ok->result().ok());
  EXPECT_EQ(ok->result()->status, 200);
  EXPECT_EQ(ok->result()->body, "ola");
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
    RawServer gone("x");
    refused = gone.base();
  }
  auto transfer = run.http.get(refused + "/x");
  ASSERT_TRUE(run.finish(transfer));
  ASSERT_FALSE(transfer->result().ok());
  EXPECT_NE(transfer->result().error().message.find("onnect"), std::string::npos)
      << transfer->result().error().message;
}

TEST(HttpClient, ASilentServerHoldsUpNoOtherTransfer) {
  RawServer silent("");
  TestServer server([](const httplib::Request&, httplib::Response& res) {
    res.set_content("pronto", "text/plain");
  });
  HttpRun run;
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
  run.http.get(silent.base() + "/esquecida");
  EXPECT_EQ(run.http.inFlight(), 1u);
  run.engine.frame(1.0 / 60);
  EXPECT_EQ(run.http.inFlight(), 0u);
}

TEST(HttpClient, CarriesALargeBodyWhole) {
  const std::string big(10 * 1024 * 1024, 'a');
  TestServer server([&](const httplib::Request&, httplib::Response& res) {
    res.set_content(big, "application/octet-stream");
  });
  HttpRun run;
  auto transfer = run.http.get(server.base() + "/grande");
  ASSERT_TRUE(run.finish(transfer));
  ASSERT_TRUE(transfer->result().ok());
  EXPECT_EQ(transfer->result()->body.size(), big.size());
}

TEST(HttpClient, PostsAnUrlEncodedForm) {
  TestServer server(
      [](const httplib::Request&, httplib::Response& res) { res.set_content("ok", "text/plain"); });
  HttpRun run;
  auto transfer = run.http.postForm(server.base() + "/form", {{"recipient", "/topics/all"}});
  ASSERT_TRUE(run.finish(transfer));
  ASSERT_EQ(server.bodies().size(), 1u);
  EXPECT_EQ(server.bodies()[0], "recipient=%2Ftopics%2Fall");
  EXPECT_EQ(server.contentTypes()[0], "application/x-www-form-urlencoded");
}

TEST(HttpClient, EscapesTextAsOneSegment) {
  EXPECT_EQ(HttpClient::escape("dor de cabeça"), "dor%20de%20cabe%C3%A7a");
  EXPECT_EQ(HttpClient::escape("a/b?c#d"), "a%2Fb%3Fc%23d");
  EXPECT_EQ(HttpClient::escape("a-b_c.d~e"), "a-b_c.d~e");
}

TEST(HttpClient, NamesTheStandardReasonPhrases) {
  EXPECT_EQ(HttpClient::reasonPhrase(404), "Not Found");
  EXPECT_EQ(HttpClient::reasonPhrase(500), "Internal Server Error");
  EXPECT_EQ(HttpClient::reasonPhrase(503), "Service Unavailable");
  EXPECT_EQ(HttpClient::reasonPhrase(299), "");
}

TEST(HttpClient, DecodesOnlyWavBodies) {
  TestServer server([](const httplib::Request& req, httplib::Response& res) {
    std::string wav = wavBytes(800);
    if (req.path == "/bom.wav") res.set_content(wav, "audio/wav");
    if (req.path == "/cortado.wav") res.set_content(wav.substr(0, 30), "audio/wav");
    if (req.path == "/html.wav") {
      res.status = 404;
      res.set_content("<html>404</html>", "text/html");
    }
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
  ASSERT_FALSE(notWav.ok());
  EXPECT_NE(notWav.error().message.find("not a WAV body"), std::string::npos);
}

}  // namespace
