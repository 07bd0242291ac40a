#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "AppServer.h"
#include "tests/online/OnlineTestKit.h"

namespace {

engine::Json component(const engine::Json& dump, const std::string& path, const char* type) {
  for (const auto& object : dump["objects"]) {
    if (object["path"] == path) return object["components"][type];
  }
  return nullptr;
}

TEST(PreAtendimentoScript, SearchesAHeadacheAndWalksItToTheEnd) {
  AppServer server(std::filesystem::path(SAUDE_SOURCE_DIR) / "tools/app-server/content");
  ASSERT_TRUE(server.listen("127.0.0.1", 0));
  setenv("SAUDE_SPEECH_APIKEY", "chave-do-console", 1);
  ConsoleHarness run(optionsFor("http://127.0.0.1:" + std::to_string(server.boundPort())));
  int status = run.playScript("preatendimento.saude");
  unsetenv("SAUDE_SPEECH_APIKEY");
  server.stop();
  ASSERT_EQ(status, 0) << run.err();

  EXPECT_NE(run.out().find("Titulo: \"Dor de cabeça\""), std::string::npos) << run.out();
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
  int asks = 0;
  for (const auto& line : run.logLines())
    asks +=
        line.find("GetAudio: ") != std::string::npos && line.ends_with("/app_tlv/audio/2_001.wav");
  EXPECT_EQ(asks, 2);
}

}  // namespace
