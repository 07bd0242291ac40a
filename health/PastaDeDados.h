#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "platform/engine/Result.h"

// The persistent data folder as the health tools keep it: which of its entries hold
// measurements, and that nobody but its owner may read them.
//
//   PastaDeDados::prepara(pasta);                             // at start
//   PastaDeDados::guardaMedidas("dataagua.json.unreadable.1");  // true
class PastaDeDados {
 public:
  // The counter keeps a file it could not read beside it, under its name with this ending.
  static constexpr std::string_view kSufixoIlegivel = ".unreadable";
  // The console's log when a person runs it: it holds measurements too.
  static constexpr std::string_view kLog = "saude.log";

  // The name (with its leading slash) of copy number ordem, from 0, of an unreadable file:
  // "/dataagua.json.unreadable", then "/dataagua.json.unreadable.1", ...
  static std::string copiaIlegivel(std::string_view arquivo, int ordem);
  // Whether an entry of the folder, by its name, holds measurements: one of the six files, a
  // copy of an unreadable one, or what a killed save of either left behind.
  static bool guardaMedidas(std::string_view nome);
  // Makes the folder when it is missing and lets only its owner in: the folder and its exports
  // folder 0700, the app's files in them 0600. Links in them are never followed.
  static engine::Result<void> prepara(const std::filesystem::path& pasta);
  // Makes a folder of the app's (0700) when it is missing, or repairs its mode; a link in its
  // place is left as it is.
  static engine::Result<void> criaPrivada(const std::filesystem::path& pasta);
};
