/*
 * Follows the menus from the root to a book's index, once with typed commands and once with the
 * stored menu script, and checks the final state in the dump. The shared values show which book
 * the buttons chose.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "tests/support/ConsoleHarness.h"

namespace {

TEST(MenuTour, WalksFromTheRootMenuThroughAnIndexAndBack) {
  ConsoleHarness run;
  ASSERT_EQ(run.script("press btLivro3\n"
                       "press btlista\n"),
            0)
      << run.err();
  auto dump = run.dump();
  EXPECT_EQ(dump["scene"], "indiceLivro");
  // The number comes from btLivro3 and decides which list btlista opens.
  EXPECT_EQ(dump["shared"]["IndiceAux.Livros"], 3);
  // The open list takes the place of the index's buttons, so just one of the two is shown.
  EXPECT_EQ(run.object("Canvas/indiceBucal2")["shown"], true);
  EXPECT_EQ(run.object("Canvas/canvasBts")["shown"], false);
}

TEST(MenuTour, TheMenuScriptEndsInTheDigitalIndexWithItsListOpen) {
  ConsoleHarness run;
  ASSERT_EQ(run.playScript("menu.saude"), 0) << run.err();
  std::string out = run.out();
  ASSERT_EQ(out.rfind("== principal_2 ==\n", 0), 0u) << out;
  // The script may print several dumps, so the text is parsed from the last one on.
  auto last = engine::Json::parse(out.substr(out.rfind("{\"scene\"")));
  EXPECT_EQ(last["scene"], "indiceLivroDigital");
  EXPECT_EQ(last["shared"]["IndiceAux.Livros"], 7);
  EXPECT_EQ(last["shared"]["GerenciadorAguaCafe.idPreatendimento"], "_");
  EXPECT_EQ(last["shared"]["GerenciadorAguaCafe.idPreatendimentoDt"], "null");
  // Stays false when the dump does not contain the list at all, so a missing object fails the test
  // too.
  bool listShown = false;
  for (const auto& object : last["objects"]) {
    if (object["path"] == "Canvas/indiceGuiaMedicinaDigital") listShown = object["shown"];
    if (object["path"] == "Canvas/canvasBts") {
      EXPECT_EQ(object["shown"], false);
    }
  }
  EXPECT_TRUE(listShown);
}

}  // namespace
