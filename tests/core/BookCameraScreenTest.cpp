#include <gtest/gtest.h>

#include <string>

#include "tests/support/ConsoleHarness.h"

namespace {

AppOptions livros() {
  AppOptions options;
  options.scene = "livros";
  return options;
}

TEST(BookCamera, TheFullScreenPanelPlaysTheStoryAfterItsLoadingAnimation) {
  ConsoleHarness run(livros());
  EXPECT_EQ(run.object("Canvas/videoTelaCheia/painelVideoCamera")["shown"], false);
  ASSERT_EQ(run.script("press btVideoTelaCheia\nframes 1\n"), 0) << run.err();
  EXPECT_EQ(run.object("Canvas/videoTelaCheia/painelVideoCamera")["shown"], true);
  auto player = run.object(
      "Canvas/videoTelaCheia/painelVideoCamera/videoPlayer")["components"]["VideoPlayer"];
  auto story = run.object("PersonagemLivro/personagem/objVideo")["components"]["VideoPlayer"];
  EXPECT_EQ(player["url"], story["url"]);
  EXPECT_EQ(player["prepared"], true);
  EXPECT_EQ(player["playing"], true);
  EXPECT_EQ(
      run.object(
          "Canvas/videoTelaCheia/painelVideoCamera/videoPlayerLoad")["components"]["VideoPlayer"]
                                                                    ["playing"],
      false)
      << "the loading animation ends once the video is prepared";
  ASSERT_EQ(run.script("press btFecharVideo\n"), 0) << run.err();
  EXPECT_EQ(run.object("Canvas/videoTelaCheia/painelVideoCamera")["shown"], false);
}

TEST(BookCamera, EveryReleaseOfATapFocusesTheCameraOnce) {
  ConsoleHarness run(livros());
  ASSERT_EQ(run.script("pointer down 540 960\nframes 3\n"), 0) << run.err();
  EXPECT_EQ(run.object("ARCamera")["components"]["CameraFocus"]["autofocusCount"], 0)
      << "holding the pointer focuses nothing";
  ASSERT_EQ(run.script("pointer up 540 960\nwait 0.1\npointer down 10 10\npointer up 10 10\n"
                       "frames 1\n"),
            0)
      << run.err();
  EXPECT_EQ(run.object("ARCamera")["components"]["CameraFocus"]["autofocusCount"], 2);
}

}  // namespace
