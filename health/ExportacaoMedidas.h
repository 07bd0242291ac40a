#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "health/LeituraMedida.h"
#include "platform/engine/Result.h"

namespace engine {
class Engine;
}

// Every stored measurement, written for a doctor: a CSV of all six kinds and a clinical record
// (a FHIR R4 collection Bundle of Observations with LOINC codes and UCUM units) of blood
// pressure, heart rate, glucose and weight. Both go to the data folder's "exportacoes/".
//
//   auto feito = ExportacaoMedidas::exporta(engine);
//   if (feito) feito->csv;   // <data>/exportacoes/medidas-2026-03-05-1407.csv
class ExportacaoMedidas {
 public:
  static constexpr const char* kPasta = "exportacoes";

  struct Registro {
    LeituraMedida::Tipo tipo;
    LeituraMedida::Momento quando;
    LeituraMedida::Valor valor;
    // The value as it was stored.
    std::string medida;
  };

  struct Leitura {
    std::vector<Registro> registros;
    // Entries whose value or date cannot be read as numbers.
    int ignorados = 0;
    // Files that could not be read at all.
    std::vector<std::string> arquivosIlegiveis;
  };

  struct Feito {
    std::filesystem::path csv;
    std::filesystem::path fhir;
    int exportados = 0;
    int ignorados = 0;
    int arquivosIlegiveis = 0;
  };

  // The offset from UTC, in minutes, of a moment read on the local clock.
  using Fuso = std::function<int(double segundosLocais)>;

  // Reads the six files of the data folder, oldest entry first within each kind.
  static Leitura le(const std::filesystem::path& pastaDados);
  static std::string csv(const std::vector<Registro>& registros, const Fuso& fuso);
  // stamp is the Bundle's timestamp, an ISO 8601 instant with its offset.
  static std::string fhir(const std::vector<Registro>& registros, const Fuso& fuso,
                          const std::string& stamp);
  // Writes both files, named after the local time now, or neither: fails when the folder cannot
  // be made or a file cannot be written. The leftovers of exports that a kill cut short go
  // first.
  static engine::Result<Feito> exporta(engine::Engine& engine);

  // The device's time zone (the environment's TZ, else the system's).
  static int fusoDoAparelho(double segundosLocais);
  // "2026-03-05T14:07:00-03:00", or "2026-03-05" for a moment without a time.
  static std::string iso8601(const LeituraMedida::Momento& quando, const Fuso& fuso);
  // A field as RFC 4180 wants it: quoted when it holds a comma, a quote or a line break.
  static std::string campoCsv(const std::string& texto);
};
