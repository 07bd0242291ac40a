#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "platform/engine/Engine.h"

// The book scenes' assets are a package of their own, which the page fetches after the menu is
// drawn; on a slow network or a busy phone a book scene can open before it is in the file
// system, and is then built with its targets, speeches and pages missing. Polled after each of
// the page's turns, this opens such a scene again once a file of the package is there (a file:
// the package's loader makes its folders before its data arrives).
//
//   LatePackage books(engine, "/assets/Falas/DrSaude.mp3", {"livros", "indiceLivro"});
//   page.turn(delta);
//   books.poll();
class LatePackage {
 public:
  LatePackage(engine::Engine& engine, std::filesystem::path arrived,
              std::vector<std::string> scenes);

  void poll();

 private:
  bool needs(const std::string& scene) const;

  engine::Engine& engine_;
  std::filesystem::path arrived_;
  std::vector<std::string> scenes_;
  bool here_ = false;
  // The scene that needs the package and was open while it was missing.
  std::string builtWithout_;
};
