/*
 * Runs one export and turns its outcome into a sentence for the person. The press handler lets
 * ExportacaoMedidas::exporta write both files, then builds the message from the counts and paths
 * it returns, and last of all offers the files to the platform's sharing service. A failure ends
 * the handler early, with the cause in the log and a plain notice on the label. The folder of the
 * last successful export is kept for the state dump.
 */
#include "health/ExportaMedidas.h"

#include <nlohmann/json.hpp>

#include "health/ExportacaoMedidas.h"
#include "platform/engine/Engine.h"
#include "platform/engine/FileSharing.h"

namespace {

// Only exactly 1 takes the singular, so an empty diary reads "0 medidas exportadas".
std::string contagem(int n, const char* singular, const char* plural) {
  return std::to_string(n) + " " + (n == 1 ? singular : plural);
}

}  // namespace

void ExportaMedidas::btExportar() {
  auto feito = ExportacaoMedidas::exporta(engine());
  if (!feito) {
    engine().log().error("ExportaMedidas: " + feito.error().message);
    if (msgExportacao) msgExportacao->setText("Não foi possível exportar as medidas.");
    return;
  }
  // Set only after a success, so a later failed export leaves the previous folder in the dump.
  ultimaPasta_ = feito->csv.parent_path().string();
  engine().log().info("ExportaMedidas: " + feito->csv.string() + " " + feito->fhir.string());
  // In words, not the path: on a phone the private data folder is no place a person can open.
  std::string texto = contagem(feito->exportados, "medida exportada", "medidas exportadas") +
                      " para a pasta \"" + feito->csv.parent_path().filename().string() +
                      "\" dos dados do aplicativo: " + feito->csv.filename().string() +
                      " (planilha) e " + feito->fhir.filename().string() +
                      " (registro clínico FHIR).";
  // A zero count adds no sentence, so a clean export mentions neither skipped entries nor
  // unreadable files.
  if (feito->ignorados > 0)
    texto += " " + contagem(feito->ignorados, "registro ilegível foi ignorado.",
                            "registros ilegíveis foram ignorados.");
  if (feito->arquivosIlegiveis > 0)
    texto += " " + contagem(feito->arquivosIlegiveis, "arquivo não pôde ser lido.",
                            "arquivos não puderam ser lidos.");
  if (msgExportacao) msgExportacao->setText(texto);
  // The service is optional: without it the export still counts as done and the message stands
  // alone.
  if (auto* sharing = engine().service<engine::FileSharing>())
    sharing->share({{feito->csv, "text/csv"}, {feito->fhir, "application/fhir+json"}},
                   "Medidas exportadas");
}

void ExportaMedidas::dump(engine::Json& out) const {
  out = {{"pasta", ultimaPasta_}};
}
