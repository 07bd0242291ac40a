#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "health/GameData.h"
#include "platform/engine/Result.h"

namespace engine {
class Engine;
}

// The measurement files: where one lives, how its document is read, appended to, written and
// deleted. Every operation works on the whole file; nothing is cached between calls.
//
//   auto file = ArquivoMedidas::caminho(engine, TipoDeMedida::de(Tipo::Peso)->arquivo);
//   auto doc = ArquivoMedidas::ler(file);            // a fresh document when there is no file
//   if (doc) { ArquivoMedidas::acrescenta(*doc, {0, "05/03/2026 14:07", "72,5"});
//              doc->status = 200; ArquivoMedidas::grava(file, *doc); }
class ArquivoMedidas {
 public:
  // The persistent data folder's path followed directly by the name, which starts with a slash
  // (TipoDeMedida::arquivo).
  static std::filesystem::path caminho(const engine::Engine& engine, std::string_view nome);
  static bool existe(const std::filesystem::path& arquivo);

  // The file's whole text; nothing when there is no file.
  static engine::Result<std::optional<std::string>> lerTexto(const std::filesystem::path& arquivo);
  // The bytes of a regular file that is not a symbolic link.
  static engine::Result<std::string> lerArquivoProprio(const std::filesystem::path& arquivo);
  // The file's document; a fresh one (no entries, status 0) when there is no file.
  static engine::Result<GameData> ler(const std::filesystem::path& arquivo);
  // Takes one entry as it is read; a failure ends the reading.
  using Visita = std::function<engine::Result<void>(ActData& entrada)>;
  // Every entry of the file in order, handed over as it is read, so that the file is never
  // whole in memory. Fails as ler() does, perhaps after some entries were handed over, or as
  // visita first fails. No file, no entries. A document that gives its list more than once,
  // which ler() reads as its last list, fails here.
  static engine::Result<void> percorre(const std::filesystem::path& arquivo, const Visita& visita);
  // The document of a text: UTF-8 JSON, an object; unknown keys are ignored.
  static engine::Result<GameData> interpreta(std::string_view texto);
  // The same, by the reader that takes every text, of any shape, and says what is wrong with
  // it; interpreta() hands it what the faster reader (LeituraRapida) does not take.
  static engine::Result<GameData> interpretaTudo(std::string_view texto);
  // Compact JSON, keys in the order data, status and id, datahora, medida.
  static std::string serializa(const GameData& documento);
  // The entry's id becomes the list's length; a document without a list gets one.
  static void acrescenta(GameData& documento, ActData entrada);

  // Replaces the file's content without ever leaving a partly written file behind: a temporary
  // file in the same folder is written and synced, then renamed over the old one.
  static engine::Result<void> grava(const std::filesystem::path& arquivo, std::string_view texto);
  static engine::Result<void> grava(const std::filesystem::path& arquivo,
                                    const GameData& documento);
  // Deletes the file; false when there was none.
  static engine::Result<bool> apaga(const std::filesystem::path& arquivo);
};
