#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "health/TipoDeMedida.h"
#include "platform/engine/Engine.h"
#include "tests/health/HealthFixtures.h"

namespace {

using Tela = TipoDeMedida::Tela;
using Tipo = LeituraMedida::Tipo;

bool sane(const TipoDeMedida::Faixa& f) {
  return f.minimo < f.maximo && f.minimo <= f.inicial && f.inicial <= f.maximo;
}

std::string nameOf(const TipoDeMedida& e) {
  const std::string path = e.ilustracao;
  return path.substr(path.rfind('/') + 1);
}

// Every kind has one row, every row its own file and menu button, and each screen numbers its
// kinds 0, 1, 2... without a gap: the screens find a kind, and show its picture, by position.
TEST(MeasurementKinds, EveryKindHasOneRowWithItsOwnFileButtonAndPosition) {
  for (Tipo tipo :
       {Tipo::Pressao, Tipo::Batimentos, Tipo::Glicose, Tipo::Peso, Tipo::Agua, Tipo::Cafe}) {
    const TipoDeMedida* e = TipoDeMedida::de(tipo);
    ASSERT_NE(e, nullptr) << static_cast<int>(tipo);
    EXPECT_EQ(e->tipo, tipo);
  }
  std::set<Tipo> tipos;
  std::set<std::string> files;
  std::set<std::string> buttons;
  std::map<Tela, std::set<int>> positions;
  for (const TipoDeMedida& e : TipoDeMedida::todas()) {
    EXPECT_TRUE(tipos.insert(e.tipo).second) << e.arquivo;
    EXPECT_TRUE(files.insert(e.arquivo).second) << e.arquivo;
    EXPECT_TRUE(buttons.insert(e.botao).second) << e.botao;
    EXPECT_TRUE(positions[e.tela].insert(e.posicao).second) << e.arquivo;
    EXPECT_EQ(TipoDeMedida::da(e.tela, e.posicao), &e) << e.arquivo;
  }
  for (const auto& [tela, taken] : positions) {
    EXPECT_EQ(*taken.begin(), 0);
    EXPECT_EQ(*taken.rbegin(), static_cast<int>(taken.size()) - 1);
  }
}

// A row that leaves out what its screen, chart or export reads would fail only when a user
// opens that kind.
TEST(MeasurementKinds, EveryRowHoldsWhatItsScreenChartGuidelineAndExportRead) {
  for (const TipoDeMedida& e : TipoDeMedida::todas()) {
    SCOPED_TRACE(e.arquivo);
    EXPECT_EQ(std::string(e.arquivo).front(), '/');
    ASSERT_TRUE(e.rotulo && e.unidade && e.serie && e.exportacao.nome && e.exportacao.unidade);
    const bool par = e.escrita == LeituraMedida::Escrita::Par;
    EXPECT_EQ(e.serie2 != nullptr, par);
    if (e.tela == Tela::Diario) {
      EXPECT_TRUE(e.diario.titulo && e.diario.legenda);
      EXPECT_TRUE(sane(e.diario.faixa));
      EXPECT_TRUE(!par || sane(e.diario.faixa2));
    } else {
      EXPECT_TRUE(e.contador.mais && e.contador.menos);
      EXPECT_FALSE(par) << "the counter keeps a whole number";
    }
    EXPECT_TRUE(!e.pedeAltura || e.classe);
    const auto& x = e.exportacao;
    if (!x.ucum) continue;
    EXPECT_TRUE(x.loinc.sistema && x.loinc.codigo && x.loinc.nome && x.categoria);
    for (const auto& c : x.componentes)
      EXPECT_TRUE(!par || (c.sistema && c.codigo && c.nome));
  }
}

TEST(MeasurementKinds, EveryPictureIsAnAsset) {
  ConsoleHarness run;
  for (const TipoDeMedida& e : TipoDeMedida::todas()) {
    auto picture = run.engine().resources().loadTexture(e.ilustracao);
    EXPECT_TRUE(picture) << e.ilustracao << ": " << picture.error().message;
  }
}

// Through the menu, as a user opens a kind: its screen works on its file and shows its picture
// alone.
TEST(MeasurementKinds, EveryMenuButtonOpensItsKindsFileAndPicture) {
  for (const TipoDeMedida& e : TipoDeMedida::todas()) {
    SCOPED_TRACE(e.botao);
    ConsoleHarness run;
    ASSERT_EQ(run.script(std::string("press ") + e.botao + "\nframes 1\n"), 0) << run.err();
    const char* screen = e.tela == Tela::Diario ? "GerenciadorMedidas" : "GerenciadorAguaCafe";
    EXPECT_EQ(run.object("Canvas")["components"][screen]["gameDataProjectFilePath"], e.arquivo);
    for (const TipoDeMedida& other : TipoDeMedida::todas()) {
      if (other.tela != e.tela) continue;
      EXPECT_EQ(run.object("Canvas/Ilustracoes/" + nameOf(other))["shown"], &other == &e)
          << other.ilustracao;
    }
  }
}

}  // namespace
