#pragma once

#include <optional>
#include <string_view>

#include "health/GameData.h"

// Reads a measurement file's text with simdjson, whose parser checks the whole text several
// times faster than a reader that takes it a character at a time. It reads documents of the
// store's own shape only (an object whose "data" is a list of entries with a whole-number id and
// texts or whole numbers for their values) and gives nothing for any other text, valid or not:
// ArquivoMedidas::interpretaTudo then reads it, with its errors. The documents it gives are
// exactly those that reader gives for the same texts.
//
//   if (auto lido = LeituraRapida::interpreta(texto)) return *lido;
//   return ArquivoMedidas::interpretaTudo(texto);
class LeituraRapida {
 public:
  static std::optional<GameData> interpreta(std::string_view texto);
};
