/*
 * Replays whole console scripts, one per guide, and checks the state dumps they leave behind. The
 * fixture's roda plays a script and stores its dumps; the static helpers then pick objects, texts
 * and visibility out of one dump. Dumps are addressed by position, so adding or moving a dump in a
 * script means changing the indexes here. Expected texts are mostly loaded from the same assets
 * the app uses, so editing a guide's content needs no change in the tests.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "ar/CarregaIndice.h"
#include "platform/engine/Resources.h"
#include "tests/support/ConsoleHarness.h"

namespace {

// Runs one of the guides' console scripts from the main menu and keeps its dumps.
class GuideScript : public ::testing::Test {
 protected:
  // If the script fails, the ASSERT returns before dumps is filled. The list stays empty and the
  // size check that opens each test stops it before any indexing.
  void roda(const std::string& nome) {
    ASSERT_EQ(run.playScript(nome), 0) << run.err();
    dumps = run.dumps();
  }
  static engine::Json objeto(const engine::Json& dump, const std::string& path) {
    return ConsoleHarness::objectIn(dump, path);
  }
  static std::string texto(const engine::Json& dump, const std::string& path) {
    return objeto(dump, path)["components"]["Label"]["text"];
  }
  static bool mostrado(const engine::Json& dump, const std::string& path) {
    return objeto(dump, path)["shown"] == true;
  }
  // The texts of the shown entries of an index list, in order.
  static std::vector<std::string> entradas(const engine::Json& dump, const std::string& lista) {
    std::vector<std::string> textos;
    // The entries share one path, so a lookup by path could not tell them apart. The whole object
    // list is walked instead, and its order is kept.
    const std::string prefixo = lista + "/ObjListaBt(Clone)/Texto";
    for (const auto& entry : dump["objects"]) {
      if (entry["path"] == prefixo && entry["shown"] == true)
        textos.push_back(entry["components"]["Label"]["text"]);
    }
    return textos;
  }
  static std::string recurso(const std::string& caminho) {
    engine::Resources resources;
    // The root has to be set before loading, since the path passed in is relative to the assets.
    resources.setRoot(ConsoleHarness::assets());
    auto loaded = resources.loadText(caminho);
    // A resource that cannot be loaded becomes an empty string here, with no failure reported at
    // this point.
    return loaded ? *loaded : "";
  }

  ConsoleHarness run;
  std::vector<engine::Json> dumps;
};

TEST_F(GuideScript, Relaxamento) {
  roda("relaxamento.saude");
  ASSERT_EQ(dumps.size(), 4u);
  // The indicator, the growth flag and the audio clip must change together: breathing out pairs
  // "Expirar" with a false flag and the Expira clip, breathing in pairs "Inspirar" with true and
  // Inspira.
  const auto& expirando = dumps[0];
  EXPECT_EQ(expirando["scene"], "Relaxamento");
  EXPECT_EQ(texto(expirando, "Canvas/txIndicador"), "Expirar");
  EXPECT_EQ(texto(expirando, "Canvas/btIniciar/txBt"), "PARAR");
  EXPECT_EQ(objeto(expirando, "Canvas")["components"]["GerenciaRelaxamento"]["crescente"], false);
  EXPECT_EQ(objeto(expirando, "Canvas/audioSource")["components"]["AudioSource"]["clip"],
            "Relaxamento/Expira");
  const auto& inspirando = dumps[1];
  EXPECT_EQ(texto(inspirando, "Canvas/txIndicador"), "Inspirar");
  EXPECT_EQ(objeto(inspirando, "Canvas")["components"]["GerenciaRelaxamento"]["crescente"], true);
  EXPECT_EQ(objeto(inspirando, "Canvas/audioSource")["components"]["AudioSource"]["clip"],
            "Relaxamento/Inspira");
  const auto& parado = dumps[2];
  EXPECT_EQ(texto(parado, "Canvas/txIndicador"), "Pronto");
  EXPECT_EQ(texto(parado, "Canvas/btIniciar/txBt"), "INICIAR");
  // Stopping must undo the animation too, so the picture is back at its full, unscaled size
  // whatever the phase was.
  EXPECT_EQ(objeto(parado, "Canvas/relaxImg")["components"]["Transform"]["localScale"],
            engine::Json::parse("[1.0,1.0,1.0]"));
  EXPECT_EQ(dumps[3]["scene"], "principal");
}

TEST_F(GuideScript, CheckUp) {
  roda("checkup.saude");
  ASSERT_EQ(dumps.size(), 4u);
  const std::string resposta = "Canvas/NavRoot/NavConteudoResp/ConteudoResp";
  EXPECT_EQ(dumps[0]["scene"], "CheckUp");
  EXPECT_EQ(texto(dumps[0], resposta), recurso("checkup/Dicas/Criancas_4"));
  // The filter value is the same 4 that ends the resource name Criancas_4, which ties the selected
  // person to the text on screen.
  EXPECT_EQ(objeto(dumps[0], "Canvas")["components"]["ControleChecdkup"]["filtro_pessoa"], 4);
  EXPECT_EQ(texto(dumps[1], resposta), recurso("checkup/Exames/Criancas_4"));
  // Going back happens one level at a time: first from the answer to the children's panel, then to
  // the general panel, where the filter returns to 0.
  EXPECT_TRUE(mostrado(dumps[2], "Canvas/NavRoot/NavCriancas"));
  EXPECT_FALSE(mostrado(dumps[2], "Canvas/NavRoot/NavRespostas"));
  EXPECT_TRUE(mostrado(dumps[3], "Canvas/NavRoot/NavGeral"));
  EXPECT_FALSE(mostrado(dumps[3], "Canvas/NavRoot/NavCriancas"));
  EXPECT_EQ(objeto(dumps[3], "Canvas")["components"]["ControleChecdkup"]["filtro_pessoa"], 0);
}

TEST_F(GuideScript, Vacinas) {
  roda("vacinas.saude");
  ASSERT_EQ(dumps.size(), 3u);
  const std::string painel = "Canvas/NavRoot/NavAdolecentesFeminino";
  EXPECT_EQ(dumps[0]["scene"], "Vacinas2");
  EXPECT_TRUE(mostrado(dumps[0], painel));
  EXPECT_TRUE(mostrado(dumps[0], "Canvas/NavRoot/BtVoltar"));
  EXPECT_FALSE(mostrado(dumps[0], "Canvas/NavRoot/NavGeral"));
  // Line n of the resource belongs in the label Vacina n. Checking the first and the last line
  // catches a shifted or cut list; front and back need at least one line.
  const auto linhas = CarregaIndice::divideLinhas(recurso("Vacinas/NavAdolecentesFeminino"));
  EXPECT_EQ(texto(dumps[0], painel + "/Vacina0"), linhas.front());
  EXPECT_EQ(texto(dumps[0], painel + "/Vacina" + std::to_string(linhas.size() - 1)), linhas.back());
  EXPECT_TRUE(mostrado(dumps[1], "Canvas/NavRoot/NavGeral"));
  EXPECT_FALSE(mostrado(dumps[1], painel));
  EXPECT_EQ(dumps[2]["scene"], "principal_2");
}

TEST_F(GuideScript, Indice) {
  roda("indice.saude");
  ASSERT_EQ(dumps.size(), 4u);
  const std::string lista = "Canvas/indiceBiblia/Conteudo/NavRoot/ObjParent";
  EXPECT_EQ(dumps[0]["scene"], "indiceLivro");
  EXPECT_EQ(entradas(dumps[0], lista), CarregaIndice::divideLinhas(recurso("Indices/Biblia")));
  const auto achadas = entradas(dumps[1], lista);
  // Without this check an empty search result would pass, because the loop below would have
  // nothing to test.
  ASSERT_FALSE(achadas.empty());
  // Lines are upper-cased by Portuguese rules before the comparison, so a match does not depend on
  // how the entry is written, accents included.
  for (const auto& linha : achadas)
    EXPECT_NE(CarregaIndice::maiusculas(linha, "pt-BR").find("SAÚDE DA"), std::string::npos);
  EXPECT_TRUE(mostrado(dumps[1], lista + "/Cabecalho"));
  EXPECT_TRUE(entradas(dumps[2], lista).empty());
  // With no entry shown, the list's container still has a size of 100 by 200 and does not collapse
  // to nothing.
  EXPECT_EQ(objeto(dumps[2], lista)["components"]["RectTransform"]["size"],
            engine::Json::parse("[100.0,200.0]"));
  EXPECT_FALSE(mostrado(dumps[3], "Canvas/indiceBiblia"));
  EXPECT_TRUE(mostrado(dumps[3], "Canvas/canvasBts"));
}

}  // namespace
