#include <gtest/gtest.h>

#include "tests/support/ConsoleHarness.h"

namespace {

TEST(CloudPoster, AFoundPosterSelectsItsTopicAndStartsTheConversation) {
  AppOptions options;
  options.scene = "AI_PreAtendimento";
  ConsoleHarness run(options);
  ASSERT_EQ(run.script("track CartazFebre TRACKED\n"), 0) << run.err();
  auto shared = run.dump()["shared"];
  EXPECT_EQ(shared["GerenciadorAguaCafe.idPreatendimento"], "1");
  EXPECT_EQ(shared["GerenciadorAguaCafe.idPreatendimentoDt"], "null");
  EXPECT_TRUE(run.logged("I GetAudio: http://127.0.0.1:8099/app_tlv/audio/1_.wav"));
  EXPECT_EQ(run.object("Canvas/PainelClick")["shown"], true);
  ASSERT_EQ(run.script("track CartazFebre NO_POSE\n"), 0) << run.err();
  EXPECT_EQ(run.object("Canvas/PainelClick")["shown"], false);
}

}  // namespace
