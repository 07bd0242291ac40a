/*
 * Checks what the back key does on each kind of screen by sending it to a running app and reading
 * the scene, the shared values and the app's events. One harness keeps its app between scripts, so
 * a second script goes on where the first stopped.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/ManagerLinks.h"
#include "tests/support/ConsoleHarness.h"

namespace {

TEST(BackKey, QuitsFromTheRootMenu) {
  ConsoleHarness run;
  ASSERT_EQ(run.script("back\nshow\n"), 0);
  // Leaving full screen belongs to the start, as the desktop test below shows the same event
  // without any effect of the key; only quit answers it.
  EXPECT_EQ(run.events(), (std::vector<std::string>{"leave-full-screen", "quit"}));
  EXPECT_EQ(run.out(), "") << "the run ends in the frame the app quits";
}

TEST(BackKey, LeadsFromTheSecondMenuToTheRoot) {
  AppOptions options;
  options.scene = "principal";
  ConsoleHarness run(options);
  ASSERT_EQ(run.script("back\n"), 0);
  EXPECT_EQ(run.dump()["scene"], "principal_2");
  EXPECT_EQ(run.dump()["shared"]["GerenciadorAguaCafe.idPreatendimentoDt"], "null");
}

TEST(BackKey, InAnIndexFirstClosesTheOpenListThenLeavesForTheBooks) {
  ConsoleHarness run;
  ASSERT_EQ(run.script("press btLivro0\npress btlista\nback\n"), 0) << run.err();
  EXPECT_EQ(run.dump()["scene"], "indiceLivro");
  // The first press just swaps the list for the buttons, and the scene stays.
  EXPECT_EQ(run.object("Canvas/indiceBiblia")["shown"], false);
  EXPECT_EQ(run.object("Canvas/canvasBts")["shown"], true);
  // With no list open, the same key now leaves the index.
  ASSERT_EQ(run.script("back\n"), 0);
  EXPECT_EQ(run.dump()["scene"], "livros");
}

TEST(BackKey, DoesNothingOffAndroid) {
  AppOptions options;
  options.platform = engine::RuntimePlatform::Desktop;
  options.scene = "principal";
  ConsoleHarness run(options);
  ASSERT_EQ(run.script("back\nback\n"), 0);
  EXPECT_EQ(run.dump()["scene"], "principal");
  EXPECT_EQ(run.events(), std::vector<std::string>{"leave-full-screen"});
}

TEST(BackKey, TheHubsBackHandlersAreButtonsToo) {
  AppOptions options;
  options.scene = "principal";
  ConsoleHarness run(options);
  ASSERT_EQ(run.script("press btVoltar\n"), 0);
  EXPECT_EQ(run.dump()["scene"], "principal_2");
}

}  // namespace
