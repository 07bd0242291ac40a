/*
 * Checks how CarregaIndice turns an index text into a list of entries, filtered by the search
 * field. The fixture builds a small copy of the list's objects over a temporary assets folder; a
 * test writes a text, builds, and reads back the clones under ObjParent and the panel's height. A
 * frame must run after each build before the children are counted, since earlier entries leave
 * only then. Later tests call the text helpers directly, and the last ones open the real lists
 * from the main menu.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ar/CarregaIndice.h"
#include "platform/engine/Button.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Label.h"
#include "platform/engine/RectTransform.h"
#include "platform/engine/Resources.h"
#include "scenes/SceneKit.h"
#include "tests/support/ConsoleHarness.h"
#include "tests/support/TempFolder.h"

namespace {

constexpr double kFrame = 1.0 / 60;

// A list like the index scenes' own, over index texts written into a fresh assets folder.
class IndiceList : public ::testing::Test {
 protected:
  IndiceList() {
    std::filesystem::create_directories(pasta / "Indices");
    e.resources().setRoot(pasta.path());
    auto& canvas = scene_kit::canvas(e, "Canvas");
    auto& conteudo = scene_kit::panel(canvas, "Conteudo");
    indice = &conteudo.addComponent<CarregaIndice>();
    // Matches the name most tests pass to escreve, so the component reads Indices/Livro.txt.
    indice->resourceIndice = "Livro";
    indice->inputBusca = &scene_kit::inputField(conteudo, "inputBusca", "Buscar");
    // The template is created inactive and stays outside ObjParent, so it is never counted among
    // the entries.
    auto& modelo = scene_kit::panel(conteudo, "ObjListaBt", false);
    scene_kit::label(modelo, "Texto", "");
    scene_kit::button(modelo, "Botao", "Abrir", "", nullptr);
    indice->ObjListaBt = &modelo;
    indice->NavRoot = &scene_kit::panel(conteudo, "NavRoot");
    indice->ObjParent = &scene_kit::panel(*indice->NavRoot, "ObjParent");
    // A child that is no clone: rebuilds must leave it in place, and it shifts the entries to
    // start at index 1.
    scene_kit::label(*indice->ObjParent, "Cabecalho", "Capítulos");
  }
  void escreve(const std::string& nome, const std::string& bytes) {
    // Binary mode keeps line feeds, carriage returns and invalid bytes exactly as given on any
    // platform.
    std::ofstream(pasta / "Indices" / (nome + ".txt"), std::ios::binary) << bytes;
  }
  // Builds with a search text and lets the end of the frame remove the earlier entries.
  void constroi(const std::string& busca = "") {
    // The search text has to be in the field before the build, which filters by it.
    indice->inputBusca->setText(busca);
    indice->CarregaIndiceFile();
    e.frame(kFrame);
  }
  std::vector<std::string> entradas() const {
    std::vector<std::string> textos;
    for (const auto& filho : indice->ObjParent->children()) {
      // Clones are told apart from the header by their name. A clone's label and its button carry
      // the same line, so whichever label is found first gives the right text.
      if (filho->name().find("Clone") != std::string::npos)
        textos.push_back(filho->getComponentInChildren<engine::Label>(true)->text());
    }
    return textos;
  }
  float altura() const {
    return indice->ObjParent->getComponent<engine::RectTransform>()->size().y;
  }

  // Members are destroyed in reverse order, so the engine goes before the folder it reads from.
  TempFolder pasta{"saude-indice-"};
  engine::Engine e;
  CarregaIndice* indice = nullptr;
};

TEST_F(IndiceList, ListsEveryLineThatHoldsTheSearchTextInAnyCase) {
  struct Caso {
    const char* texto;
    const char* busca;
    std::vector<std::string> entradas;
  };
  // The cases fix the rules of the list. A final line feed adds an empty entry, a carriage return
  // stays in its line, and an empty search matches each line, even an empty one. Case is ignored
  // beyond ASCII, but accents count: "í" finds "Índice" and not "Vitaminas". The signs "(", "+"
  // and "%" are plain characters, not patterns.
  const std::vector<Caso> casos = {
      {"Um\nDois\nTrês\n", "", {"Um", "Dois", "Três", ""}},
      {"Um\r\nDois\r\n", "", {"Um\r", "Dois\r", ""}},
      {"", "", {""}},
      {"\n\n", "", {"", "", ""}},
      {"Coração e circulação\nÁgua no corpo\nOlhos", "ção", {"Coração e circulação"}},
      {"Coração e circulação\nÁgua no corpo\nOlhos", "ÇÃO", {"Coração e circulação"}},
      {"Coração e circulação\nÁgua no corpo\nOlhos", "água", {"Água no corpo"}},
      {"Coração e circulação\nÁgua no corpo\nOlhos", "olhos", {"Olhos"}},
      {"Capítulo 1 — Pele (derme)\nCapítulo 2 — Ossos",
       "1 — pele (",
       {"Capítulo 1 — Pele (derme)"}},
      {"Capítulo 1 — Pele (derme)\nCapítulo 2 — Ossos",
       " ",
       {"Capítulo 1 — Pele (derme)", "Capítulo 2 — Ossos"}},
      {"Capítulo 1 — Pele (derme)\nCapítulo 2 — Ossos", "%", {}},
      {"Vitaminas A+B\nÍndice", "a+b", {"Vitaminas A+B"}},
      {"Vitaminas A+B\nÍndice", "í", {"Índice"}},
  };
  for (const auto& caso : casos) {
    // The same file is overwritten for each case, so a build must read it again and not reuse the
    // pages of the last one.
    escreve("Livro", caso.texto);
    constroi(caso.busca);
    EXPECT_EQ(entradas(), caso.entradas)
        << "search \"" << caso.busca << "\" in \"" << caso.texto << "\"";
    // Each listed entry adds 65 to a base of 200: two matches give 330 and none gives 200.
    EXPECT_EQ(altura(), 65.0f * caso.entradas.size() + 200.0f) << caso.busca;
  }
}

TEST_F(IndiceList, ThreeLinesAndAFinalLineFeedGiveFourEntriesAndHeight460) {
  escreve("Livro", "Um\nDois\nTrês\n");
  constroi();
  EXPECT_EQ(entradas().size(), 4u);
  EXPECT_EQ(entradas().back(), "");
  EXPECT_EQ(altura(), 460.0f);
  // Only the height follows the entries; the width stays at 100.
  EXPECT_EQ(indice->ObjParent->getComponent<engine::RectTransform>()->size().x, 100.0f);
  EXPECT_EQ(indice->paginas, (std::vector<std::string>{"Um", "Dois", "Três", ""}));
}

TEST_F(IndiceList, NoMatchGivesHeight200) {
  escreve("Livro", "Um\nDois");
  constroi("xyz");
  EXPECT_TRUE(entradas().empty());
  EXPECT_EQ(altura(), 200.0f);
}

TEST_F(IndiceList, ASearchThatMatchesNothingSaysSoUntilOneMatches) {
  // The fixture leaves txSemResultados unset, so the other tests here also show that a list builds
  // without a notice label.
  auto& aviso = scene_kit::label(*indice->NavRoot->parent(), "txSemResultados", "");
  aviso.object().setActive(false);
  indice->txSemResultados = &aviso;
  escreve("Livro", "Um\nDois");
  struct Caso {
    const char* busca;
    bool aviso;
  };
  // The order matters: the notice must appear, go away on a match, and appear again. It is also
  // left showing for the last check below.
  for (const Caso& c : {Caso{"", false}, Caso{"xyz", true}, Caso{"dois", false}, Caso{"ç", true}}) {
    constroi(c.busca);
    EXPECT_EQ(aviso.object().activeSelf(), c.aviso) << c.busca;
    if (c.aviso) {
      EXPECT_EQ(aviso.text(),
                std::string("Nenhum item do sumário contém \u201c") + c.busca + "\u201d.");
    }
  }
  // A table that could not be read lists nothing, and says nothing of the search.
  indice->resourceIndice = "Ausente";
  // A failed read keeps the old pages, so without this "Um" and "Dois" would be searched for "xyz"
  // and the notice would rightly show.
  indice->paginas.clear();
  constroi("xyz");
  EXPECT_FALSE(aviso.object().activeSelf());
}

TEST_F(IndiceList, ARebuildReplacesTheEntriesAndKeepsTheHeader) {
  escreve("Livro", "Pele\nOssos\nPulmões");
  constroi();
  ASSERT_EQ(entradas().size(), 3u);
  constroi("s");
  EXPECT_EQ(entradas(), (std::vector<std::string>{"Ossos", "Pulmões"}));
  // The header and two entries. Had the three earlier entries stayed, there would be six children.
  ASSERT_EQ(indice->ObjParent->childCount(), 3u);
  EXPECT_EQ(indice->ObjParent->child(0).name(), "Cabecalho");
  EXPECT_EQ(indice->ObjListaBt->name(), "ObjListaBt");
  EXPECT_FALSE(indice->ObjListaBt->activeSelf());
}

TEST_F(IndiceList, AnEntryShowsItsLineOnItsLabelAndOnItsButton) {
  escreve("Livro", "Capítulo 3 — Sono");
  // Half scale on the template proves that an entry's scale is set to 1 and not taken from the
  // template.
  indice->ObjListaBt->setLocalScale({0.5f, 0.5f, 0.5f});
  constroi();
  engine::SceneObject& copia = indice->ObjParent->child(1);
  EXPECT_EQ(copia.name(), "ObjListaBt(Clone)");
  EXPECT_TRUE(copia.activeInHierarchy());
  EXPECT_EQ(copia.find("Texto")->getComponent<engine::Label>()->text(), "Capítulo 3 — Sono");
  EXPECT_EQ(copia.find("Botao/Text")->getComponent<engine::Label>()->text(), "Capítulo 3 — Sono");
  EXPECT_EQ(copia.localScale(), (engine::Vector3{1, 1, 1}));
}

TEST_F(IndiceList, ThePanelIsPlacedAtItsVerticalPositionAfterEachBuild) {
  escreve("Livro", "Um");
  indice->NavRoot->setLocalPosition({12, 34, 5});
  // Only y comes from AnimaPosition; x and z keep the values set above.
  indice->AnimaPosition = -150;
  constroi();
  EXPECT_EQ(indice->NavRoot->localPosition(), (engine::Vector3{12, -150, 5}));
}

TEST_F(IndiceList, AnEmptyResourceNameLoadsTheDefaultIndex) {
  escreve("MedicinaDigital", "Teleconsulta\nPrivacidade");
  indice->resourceIndice.clear();
  constroi();
  // The default is written back into the field, not merely used for this one load.
  EXPECT_EQ(indice->resourceIndice, "MedicinaDigital");
  EXPECT_EQ(entradas(), (std::vector<std::string>{"Teleconsulta", "Privacidade"}));
}

TEST_F(IndiceList, AMissingOrNonTextResourceKeepsThePagesAndListsThemAgain) {
  // The length is passed because the bytes include a zero, which would otherwise end the string
  // early. FF never occurs in valid UTF-8.
  escreve("Binario", std::string("\xff\xfe\x00\x01", 4));
  for (const char* nome : {"NaoExiste", "Binario"}) {
    indice->paginas = {"Anterior"};
    indice->resourceIndice = nome;
    // On failure ReadString returns a description that names the resource, and leaves paginas
    // alone.
    const std::string descricao = indice->ReadString(nome);
    EXPECT_NE(descricao.find(std::string("Indices/") + nome), std::string::npos) << descricao;
    EXPECT_EQ(indice->paginas, std::vector<std::string>{"Anterior"}) << nome;
  }
  // With the kept pages gone and "Binario" still selected, the failed read has nothing to fall
  // back on, so the list is empty at its base height.
  indice->paginas.clear();
  constroi();
  EXPECT_TRUE(entradas().empty());
  EXPECT_EQ(altura(), 200.0f);
}

TEST_F(IndiceList, AFiveThousandLineIndexListsEveryLine) {
  std::string texto;
  for (int i = 1; i <= 5000; ++i)
    texto += "Seção " + std::to_string(i) + (i < 5000 ? "\n" : "");
  escreve("Livro", texto);
  constroi();
  EXPECT_EQ(entradas().size(), 5000u);
  EXPECT_EQ(altura(), 65.0f * 5000 + 200.0f);
  // Numbering stops at 5000, so no longer number begins with 4999 and exactly one line matches.
  constroi("seção 4999");
  EXPECT_EQ(entradas(), std::vector<std::string>{"Seção 4999"});
}

TEST(IndiceText, SplitsAtEveryLineFeed) {
  EXPECT_EQ(CarregaIndice::divideLinhas("a\nb"), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(CarregaIndice::divideLinhas("a\r\n"), (std::vector<std::string>{"a\r", ""}));
  EXPECT_EQ(CarregaIndice::divideLinhas("\n"), (std::vector<std::string>{"", ""}));
  // A text with n line feeds gives n + 1 lines, so an empty text is one empty line and not an
  // empty list.
  EXPECT_EQ(CarregaIndice::divideLinhas(""), std::vector<std::string>{""});
}

TEST(IndiceText, UpperCaseFollowsUnicode) {
  EXPECT_EQ(CarregaIndice::maiusculas("ação e água", "pt-BR"), "AÇÃO E ÁGUA");
  // An invalid language tag must still give upper case, accents included.
  EXPECT_EQ(CarregaIndice::maiusculas("êxito", "not a tag!"), "ÊXITO");
}

// The books' own lists, opened from the main menu.
TEST(IndiceScenes, EveryBooksListIsBuiltFromItsTableOfContents) {
  struct Livro {
    int numero;
    const char* lista;
    const char* recurso;
  };
  engine::Resources resources;
  resources.setRoot(ConsoleHarness::assets());
  // Books 1 and 6 open the same list. A fresh harness for each book makes the presses start from
  // the main menu.
  for (const Livro& livro :
       std::vector<Livro>{{0, "indiceBiblia", "Biblia"},
                          {1, "indiceGuiaMedicoSaudeDigital", "GuiaMedicoSaudeDigital"},
                          {2, "indiceBucal1", "SaudeBucal1"},
                          {3, "indiceBucal2", "SaudeBucal2"},
                          {5, "indiceBocalCapaDura", "BucalCapaDura"},
                          {6, "indiceGuiaMedicoSaudeDigital", "GuiaMedicoSaudeDigital"},
                          {7, "indiceGuiaMedicinaDigital", "MedicinaDigital"}}) {
    ConsoleHarness run;
    ASSERT_EQ(run.script("press btLivro" + std::to_string(livro.numero) + "\npress btlista\n"), 0)
        << run.err();
    auto* conteudo = run.engine().find(std::string("Canvas/") + livro.lista + "/Conteudo");
    ASSERT_NE(conteudo, nullptr) << livro.lista;
    auto* indice = conteudo->getComponent<CarregaIndice>();
    EXPECT_EQ(indice->resourceIndice, livro.recurso);
    auto texto = resources.loadText(std::string("Indices/") + livro.recurso);
    ASSERT_TRUE(texto.ok());
    EXPECT_EQ(indice->paginas, CarregaIndice::divideLinhas(*texto));
    // One child more than the pages, for the header. The search field is empty on opening, so no
    // line is filtered out.
    EXPECT_EQ(indice->ObjParent->childCount(), indice->paginas.size() + 1) << livro.lista;
  }
}

TEST(IndiceScenes, TheSearchFieldRebuildsTheList) {
  ConsoleHarness run;
  // Typing alone must rebuild the list; no button is pressed afterwards.
  ASSERT_EQ(run.script("press btLivro0\npress btlista\n"
                       "type Canvas/indiceBiblia/Conteudo/inputBusca coração\n"),
            0)
      << run.err();
  auto* lista = run.engine().find("Canvas/indiceBiblia/Conteudo/NavRoot/ObjParent");
  ASSERT_NE(lista, nullptr);
  // At least one entry beside the header, or the loop below would pass without checking a line.
  ASSERT_GE(lista->childCount(), 2u);
  EXPECT_EQ(lista->child(0).name(), "Cabecalho");
  for (std::size_t i = 1; i < lista->childCount(); ++i) {
    const std::string linha = lista->child(i).find("Texto")->getComponent<engine::Label>()->text();
    EXPECT_NE(CarregaIndice::maiusculas(linha, "pt-BR").find("CORAÇÃO"), std::string::npos)
        << linha;
  }
  EXPECT_EQ(lista->getComponent<engine::RectTransform>()->size().y,
            65.0f * (lista->childCount() - 1) + 200.0f);
}

TEST(IndiceScenes, ASearchWithoutMatchSaysSoInTheList) {
  ConsoleHarness run;
  ASSERT_EQ(run.script("press btLivro0\npress btlista\n"
                       "type Canvas/indiceBiblia/Conteudo/inputBusca zzz\n"),
            0)
      << run.err();
  auto aviso = run.object("Canvas/indiceBiblia/Conteudo/txSemResultados");
  // Read through the harness's view of the object, so the notice must be shown as well as hold the
  // text.
  EXPECT_EQ(aviso["shown"], true);
  EXPECT_EQ(aviso["components"]["Label"]["text"], "Nenhum item do sumário contém \u201czzz\u201d.");
}

}  // namespace
