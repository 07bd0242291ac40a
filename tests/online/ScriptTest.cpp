/*
 * Plays a console script from start to finish against a reference app server, then checks what the
 * run left behind. Both forms of the server class offer the same base(), so the test builds its
 * options alike in either build. The evidence comes from the harness's printed output, the JSON
 * scene dump at its end, and its log.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "tests/online/OnlineRuns.h"

#ifdef SAUDE_APP_SERVER_PORT_FILE
// The browser build holds no server in the test program: ctest's fixture runs the reference app
// server natively and hands its port over in a file.
class ReferenceServer {
 public:
  std::string base() const {
    std::ifstream in(SAUDE_APP_SERVER_PORT_FILE);
    int port = 0;
    in >> port;
    EXPECT_GT(port, 0) << "no port in " << SAUDE_APP_SERVER_PORT_FILE;
    return "http://127.0.0.1:" + std::to_string(port);
  }
};
#else
#include "AppServer.h"

class ReferenceServer {
 public:
  // Port 0 lets the system pick a free port, so base() has to ask for the bound one.
  ReferenceServer()
      : server_(std::filesystem::path(SAUDE_SOURCE_DIR) / "tools/app-server/content") {
    EXPECT_TRUE(server_.listen("127.0.0.1", 0));
  }
  ~ReferenceServer() { server_.stop(); }
  std::string base() const { return "http://127.0.0.1:" + std::to_string(server_.boundPort()); }

 private:
  AppServer server_;
};
#endif

namespace {

engine::Json component(const engine::Json& dump, const std::string& path, const char* type) {
  for (const auto& object : dump["objects"]) {
    if (object["path"] == path) return object["components"][type];
  }
  return nullptr;
}

TEST(PreAtendimentoScript, SearchesAHeadacheAndWalksItToTheEnd) {
  ReferenceServer server;
  setenv("SAUDE_SPEECH_APIKEY", "chave-do-console", 1);
  ConsoleHarness run(optionsFor(server.base()));
  int status = run.playScript("preatendimento.saude");
  // Unset before the ASSERT, which leaves the test on failure and would keep the key set for later
  // tests in this process.
  unsetenv("SAUDE_SPEECH_APIKEY");
  ASSERT_EQ(status, 0) << run.err();

  EXPECT_NE(run.out().find("Titulo: \"Dor de cabeça\""), std::string::npos) << run.out();
  // rfind picks the last dump printed; everything after its start is parsed with it.
  auto dump = engine::Json::parse(run.out().substr(run.out().rfind("{\"scene\"")));
  EXPECT_EQ(dump["scene"], "AI_PreAtendimento");
  EXPECT_EQ(dump["shared"]["GerenciadorAguaCafe.idPreatendimento"], "2");
  EXPECT_EQ(dump["shared"]["GerenciadorAguaCafe.idPreatendimentoDt"], "001");
  EXPECT_EQ(
      component(dump, "Canvas/GerenciadorPreAtendimento", "GerenciadorPreAtendimento")["fimPA"],
      true);
  auto voz = component(dump, "Canvas/audio", "AudioSource");
  EXPECT_EQ(voz["clip"], "2_001");
  EXPECT_EQ(voz["playing"], true);
  for (const char* line :
       {"I AQUI: [{\"id\":2,\"titulo\":\"Dor de cabeça\"}]", "W name: 2", "I FIM"})
    EXPECT_TRUE(run.logged(line)) << line;
  // Counts log lines that both name the request and end in this clip's path.
  int asks = 0;
  for (const auto& line : run.logLines())
    asks +=
        line.find("GetAudio: ") != std::string::npos && line.ends_with("/app_tlv/audio/2_001.wav");
  EXPECT_EQ(asks, 2);
}

}  // namespace
