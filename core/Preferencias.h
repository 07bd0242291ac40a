#pragma once

#include <string_view>

namespace engine {
class Engine;
}

// The person's own choices of how the app shows and speaks, kept in the persistent data folder
// (not measurements: erasing the data leaves them). A missing or unreadable file gives the
// defaults.
class Preferencias {
 public:
  static constexpr std::string_view kArquivo = "preferencias.json";

  // Whether spoken clips are captioned on screen; on by default.
  bool legendas = true;

  static Preferencias load(const engine::Engine& engine);
  // False, with the reason logged, when the file could not be written.
  bool save(engine::Engine& engine) const;
};
