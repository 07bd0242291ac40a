/*
 * Plays whole console scripts through the health screens and compares the JSON dumps taken along
 * the way with the expected scenes, label texts and list rows. Each test calls play() first, which
 * fills dumps in script order, and then picks objects out of a dump by their path. Some tests also
 * look into the data folder, which shows what is on disk once the script has ended.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "tests/health/HealthFixtures.h"

namespace {

constexpr const char* kList = "Canvas/Historico/contentH";

// Runs one of the health screens' console scripts from the main menu and keeps its dumps.
class HealthScript : public ::testing::Test {
 protected:
  void play(const std::string& name) {
    // A failed ASSERT here leaves only play(), not the test that called it. dumps then stays
    // empty, so each test asserts the number of dumps before it indexes them.
    ASSERT_EQ(run.playScript(name), 0) << run.err();
    dumps = run.dumps();
  }
  static engine::Json object(const engine::Json& dump, const std::string& path) {
    return ConsoleHarness::objectIn(dump, path);
  }
  static std::string text(const engine::Json& dump, const std::string& path) {
    auto found = object(dump, path);
    return found.is_null() ? "<none>" : found["components"]["Label"]["text"];
  }
  // The value labels of a list's rows, top first.
  static std::vector<std::string> rows(const engine::Json& dump, const std::string& content) {
    std::vector<std::string> found;
    for (const auto& entry : dump["objects"]) {
      std::string path = entry["path"];
      // The whole path must match, so rows of a list under another parent, such as
      // painelParametros, are left out.
      if (path == content + "/textoprefab(Clone)")
        found.push_back(entry["components"]["Label"]["text"]);
    }
    return found;
  }
  std::filesystem::path file(const std::string& name) const { return run.dataDir() / name; }

  ConsoleHarness run;
  std::vector<engine::Json> dumps;
};

using Rows = std::vector<std::string>;

TEST_F(HealthScript, Batimentos) {
  play("batimentos.saude");
  ASSERT_EQ(dumps.size(), 4u);
  EXPECT_EQ(dumps[0]["scene"], "Batimentos");
  EXPECT_EQ(text(dumps[0], "Canvas/tx_valor"), "125/82 mmHg");
  EXPECT_EQ(rows(dumps[0], kList), Rows{"125/82 mmHg"});
  EXPECT_EQ(rows(dumps[1], kList), Rows{"72,5 kg"});
  EXPECT_EQ(rows(dumps[2], "Canvas/painelParametros/Historico/contentH"), Rows{"68 bpm"});
  EXPECT_EQ(dumps[2]["shared"]["GerenciadorMedidas.tipoParamscene"], 1);
  EXPECT_EQ(dumps[3]["scene"], "principal");
  // The file keeps the bare number; the unit is added for the row, which reads "68 bpm".
  EXPECT_EQ(health_fixtures::readJson(file("databatimentos.json"))["data"][0]["medida"], "68");
}

TEST_F(HealthScript, AguaCafe) {
  play("aguacafe.saude");
  ASSERT_EQ(dumps.size(), 2u);
  EXPECT_EQ(text(dumps[0], "Canvas/tx_valor"), "2");
  EXPECT_EQ(rows(dumps[0], kList), Rows{"2 Copos"});
  EXPECT_EQ(text(dumps[1], "Canvas/tx_valor"), "1");
  EXPECT_EQ(rows(dumps[1], kList), Rows{"1 Xícaras"});
  EXPECT_EQ(health_fixtures::readFile(file("dataagua.json")),
            R"({"data":[{"id":0,"datahora":"05/03/2026","medida":"2"}],"status":200})");
}

TEST_F(HealthScript, Imc) {
  play("imc.saude");
  ASSERT_EQ(dumps.size(), 2u);
  EXPECT_EQ(text(dumps[0], "Canvas/resultado"),
            "Seu IMC é de: 22,86\nVocê está dentro do peso ideal");
  EXPECT_EQ(object(dumps[0], "Canvas")["components"]["CalculoIMC"]["ANGULO_MAX"], 97.704);
  EXPECT_FLOAT_EQ(
      object(dumps[0], "Canvas/Medidor/setaTransform")["components"]["Transform"]["localEuler"][2]
          .get<float>(),
      97.704f);
  EXPECT_EQ(text(dumps[1], "Canvas/resultado"), "Erro ao calcular o seu IMC!");
}

TEST_F(HealthScript, ConfigErasesWhatTheOtherScreensRecorded) {
  play("config.saude");
  ASSERT_EQ(dumps.size(), 7u);
  EXPECT_EQ(rows(dumps[0], kList), Rows{"72,5 kg"});
  EXPECT_EQ(rows(dumps[1], kList), Rows{"2 Copos"});
  EXPECT_EQ(text(dumps[2], "Canvas/resultado"),
            "Seu IMC é de: 22,86\nVocê está dentro do peso ideal");
  EXPECT_EQ(object(dumps[3], "Canvas/popupmsg")["shown"], true);
  // These checks run after the whole script, so they also show that opening the screens again for
  // the later dumps did not bring the files back.
  for (const char* name : {"datapressao.json", "datapeso.json", "dataagua.json"})
    EXPECT_FALSE(std::filesystem::exists(file(name))) << name;
  EXPECT_EQ(dumps[4]["scene"], "Batimentos");
  EXPECT_EQ(text(dumps[4], "Canvas/tx_valor"), "Pressão");
  EXPECT_TRUE(rows(dumps[4], kList).empty());
  EXPECT_EQ(text(dumps[5], "Canvas/tx_valor"), "Peso");
  EXPECT_TRUE(rows(dumps[5], kList).empty());
  EXPECT_EQ(dumps[6]["scene"], "AguaCafe");
  EXPECT_EQ(text(dumps[6], "Canvas/tx_valor"), "0");
  EXPECT_TRUE(rows(dumps[6], kList).empty());
}

}  // namespace
