/*
 * Plays one long script over the pages of the books scene and checks the eight state dumps it
 * leaves. The first two compare everything found with everything lost; the later ones follow the
 * quiz, the portfolio groups, an HPV page and the cartoon. Since all dumps come from a single run,
 * each is read by its index and depends on the commands before it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/ConsoleHarness.h"

namespace {

// A missing path records a failure and yields an empty object, so shown() returns false and the
// remaining checks still run.
engine::Json objectAt(const engine::Json& dump, const std::string& path) {
  for (const auto& object : dump["objects"]) {
    if (object["path"] == path) return object;
  }
  ADD_FAILURE() << "no object " << path;
  return engine::Json::object();
}

bool shown(const engine::Json& dump, const std::string& path) {
  return objectAt(dump, path)["shown"] == true;
}

// The renderers under every image target, and whether they are on.
std::vector<std::pair<std::string, bool>> targetRenderers(const engine::Json& dump) {
  // Prefixes are gathered during the same pass, so a target counts only for objects listed after
  // it in the dump. The trailing slash keeps "HPV1/" from matching a path such as "HPV12/x", and
  // leaves out the target itself.
  std::vector<std::string> targets;
  std::vector<std::pair<std::string, bool>> renderers;
  for (const auto& object : dump["objects"]) {
    const auto& components = object["components"];
    std::string path = object["path"];
    if (components.contains("ImageTarget")) targets.push_back(path + "/");
    if (!components.contains("Renderer")) continue;
    for (const auto& target : targets) {
      if (path.rfind(target, 0) == 0)
        renderers.push_back({path, components["Renderer"]["enabled"]});
    }
  }
  return renderers;
}

TEST(LivrosTour, EveryPageShowsItsContentAndTheCharactersPlayThrough) {
  ConsoleHarness run;
  ASSERT_EQ(run.playScript("livros-tour.saude"), 0) << run.err();
  auto dumps = run.dumps();
  ASSERT_EQ(dumps.size(), 8u);

  const auto& found = dumps[0];
  const auto& lost = dumps[1];
  auto onWhenFound = targetRenderers(found);
  auto offWhenLost = targetRenderers(lost);
  // Without a minimum, an empty list would let both loops below pass unchecked.
  ASSERT_GT(onWhenFound.size(), 50u);
  for (const auto& [path, enabled] : onWhenFound)
    EXPECT_TRUE(enabled) << path;
  for (const auto& [path, enabled] : offWhenLost)
    EXPECT_FALSE(enabled) << path;
  for (const char* path :
       {"Capalivro/drsaude", "Revista/drsaudeRevista", "Corrimento/quizCorrimento",
        "Q_DOR_SEXO/quizDorSexo", "HPV1/HPV1", "295_2/HPV3", "PortifolioQZ/portifolioQZ"}) {
    EXPECT_TRUE(shown(found, path)) << path;
    EXPECT_FALSE(shown(lost, path)) << path;
  }
  auto shapes = objectAt(found, "Capalivro/drsaude")["components"]["SkinnedMesh"]["blendShapes"];
  double mouth = 0;
  // A shape absent from the dump counts as 0, and one open shape of the three is enough.
  for (const char* shape : {"0", "8", "2"})
    mouth = std::max(mouth, shapes.value(shape, 0.0));
  EXPECT_GT(mouth, 0) << "the doctor's mouth follows his speech once the cover is found";

  auto quiz = objectAt(dumps[2], "Corrimento/quizCorrimento")["components"]["ManagerQuiz"];
  EXPECT_EQ(quiz["numeroPergunta"], "P111");
  EXPECT_EQ(quiz["fimQuiz"], true);
  EXPECT_TRUE(run.logged("E Quiz finalizado"));

  // Opening one group must also close the previous one, so each step checks both.
  EXPECT_TRUE(shown(dumps[3], "PortifolioQZ/portifolioQZ/gruopBtsTransportes"));
  EXPECT_FALSE(shown(dumps[3], "PortifolioQZ/portifolioQZ/gruopBtsIntro"));
  EXPECT_TRUE(shown(dumps[4], "PortifolioQZ/portifolioQZ/gruopBtsBioseguranca"));
  EXPECT_FALSE(shown(dumps[4], "PortifolioQZ/portifolioQZ/gruopBtsTransportes"));

  EXPECT_TRUE(shown(dumps[5], "HPV1/HPV1/btSimRA2"));
  EXPECT_TRUE(shown(dumps[5], "HPV1/HPV1/canvas"));
  EXPECT_FALSE(shown(dumps[5], "HPV1/HPV1/hpv"));
  EXPECT_FALSE(shown(dumps[6], "HPV1/HPV1/painel"));
  EXPECT_TRUE(shown(dumps[6], "HPV1/HPV1/hpv"));
  EXPECT_TRUE(shown(dumps[6], "HPV1/HPV1/penis"));

  auto cartoon = objectAt(dumps[7], "PersonagemLivro/personagem")["components"];
  EXPECT_EQ(cartoon["FalaSpcetro"]["numeroPergunta"], 8);
  EXPECT_EQ(cartoon["Animator"]["state"], "Dance");
}

}  // namespace
