#include "frontends/web-page/LatePackage.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>

#include "tests/support/TempFolder.h"

namespace {

// An engine with a book scene and the menu, each counting how often it was built.
struct Page {
  TempFolder folder{"late-package-"};
  std::filesystem::path arrived = folder / "Falas" / "DrSaude.mp3";
  engine::Engine engine;
  std::map<std::string, int> built;
  LatePackage books{engine, arrived, {"livros"}};

  Page() {
    for (const char* name : {"livros", "principal"})
      engine.registerScene(name, [this, name](engine::Engine&) { ++built[name]; });
  }
  // A turn of the page: the engine's frame, then the poll.
  void turn() {
    engine.frame(1.0 / 60);
    books.poll();
  }
  void open(const std::string& scene) {
    engine.loadScene(scene);
    turn();
  }
  // The package's loader makes its folders first, its files when the data is in.
  void folders() { std::filesystem::create_directories(arrived.parent_path()); }
  void arrive() { std::ofstream(arrived) << "mp3"; }
};

struct Case {
  const char* what;
  std::vector<std::string> before;  // scenes opened, in order, before the package arrives
  std::vector<std::string> after;   // and after
  std::map<std::string, int> built;
};

TEST(LatePackage, opensAgainOnlyTheBookSceneBuiltWithoutIt) {
  const std::vector<Case> cases = {
      {"a book scene open when it arrives", {"livros"}, {}, {{"livros", 2}}},
      {"the menu open when it arrives", {"principal"}, {}, {{"principal", 1}}},
      {"the book scene left before it arrives",
       {"livros", "principal"},
       {},
       {{"livros", 1}, {"principal", 1}}},
      {"the book scene opened after it arrived",
       {"principal"},
       {"livros"},
       {{"livros", 1}, {"principal", 1}}},
      {"the book scene open again and again after",
       {"livros"},
       {"principal", "livros"},
       {{"livros", 3}, {"principal", 1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Page page;
    for (const auto& scene : c.before)
      page.open(scene);
    page.folders();
    page.turn();
    page.arrive();
    for (int i = 0; i < 3; ++i)
      page.turn();
    for (const auto& scene : c.after)
      page.open(scene);
    page.turn();
    EXPECT_EQ(page.built, c.built);
  }
}

}  // namespace
