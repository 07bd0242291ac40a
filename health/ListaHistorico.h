#pragma once

#include <filesystem>
#include <string>

#include "health/GameData.h"
#include "platform/engine/SceneObject.h"

namespace engine {
class Engine;
}

// The history list that the measurement screens fill from their file: one row per entry,
// newest on top, each row 50 units high in the content object.
//
//   ListaHistorico::limpa(contentH);
//   ListaHistorico::preenche(engine, arquivo, {contentH, textoprefab, " kg"}, gameData2);
class ListaHistorico {
 public:
  static constexpr float kAlturaLinha = 50;

  struct Linhas {
    engine::SceneObject* contentH = nullptr;
    // A row: a label on its root for the value, a label in its first child for the date.
    const engine::SceneObject* textoprefab = nullptr;
    std::string unidade;
    // The value labels' font size; 0 keeps the template's.
    int tamanhoFonte = 0;
  };

  // Sizes the content for an empty list, then adds a row for every entry of the file, which it
  // reads into gameData2. A missing or unreadable file leaves the list empty (the latter logged).
  static void preenche(engine::Engine& engine, const std::filesystem::path& arquivo,
                       const Linhas& linhas, GameData& gameData2);
  // Brings a list that shows `mostrado` to show `novo`, as a fresh fill from a file holding
  // `novo` would, with the same lines in the log; `mostrado` becomes `novo`. When the list
  // shows exactly the rows of `mostrado`, only the rows of changed entries are filled again and
  // an entry appended gets one row on top; otherwise every row is built anew.
  static void mostraMudanca(engine::Engine& engine, GameData& mostrado, const GameData& novo,
                            const Linhas& linhas);
  // Removes every row (at the end of the frame, as every destroyed object).
  static void limpa(engine::SceneObject* contentH);
};
