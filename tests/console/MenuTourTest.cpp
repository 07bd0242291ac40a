#include <gtest/gtest.h>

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
  EXPECT_EQ(dump["shared"]["IndiceAux.Livros"], 3);
  EXPECT_EQ(run.object("Canvas/indiceBucal2")["shown"], true);
  EXPECT_EQ(run.object("Canvas/canvasBts")["shown"], false);
}

}  // namespace
