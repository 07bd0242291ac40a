/*
 * Checks that the stored measurements come out as a CSV spreadsheet and a FHIR Bundle. The first
 * tests call ExportacaoMedidas directly: historico() writes the source files, le() turns them into
 * records, and csv() and fhir() turn those into text. The later ones press btExportar on the diary
 * or settings screen and look at the message, the log and the export folder, where exportado()
 * finds a file by its ending. They also hold the export to its rules on failure: a broken source
 * file is left out whole, and the two results appear together or not at all.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

#include "health/ExportacaoMedidas.h"
#include "platform/engine/FileSharing.h"
#include "tests/health/HealthFixtures.h"

namespace {

using health_fixtures::readFile;
using health_fixtures::writeFile;
using Json = nlohmann::ordered_json;

// A small history of every kind, with one pressure an older version wrote without its
// systolic value.
void historico(const std::filesystem::path& dados) {
  // The five files hold six entries, of which "/80" cannot be read. The counts in the tests follow
  // from this: 5 measurements exported, 4 when the weight file is spoilt, and one fewer in the
  // clinical record, which has no place for water.
  writeFile(dados / "datapressao.json",
            R"({"data":[{"id":0,"datahora":"05/03/2026 08:30","medida":"121/79"},)"
            R"({"id":1,"datahora":"05/03/2026 09:00","medida":"/80"}],"status":200})");
  writeFile(dados / "databatimentos.json",
            R"({"data":[{"id":0,"datahora":"04/03/2026 22:15","medida":"64"}],"status":200})");
  writeFile(dados / "dataclicose.json",
            R"({"data":[{"id":0,"datahora":"01/01/2026 07:05","medida":"98"}],"status":200})");
  writeFile(dados / "datapeso.json",
            R"({"data":[{"id":0,"datahora":"02/03/2026 07:00","medida":"72,5"}],"status":200})");
  // Water is stored with a date and no time, so its CSV row carries neither a time nor an offset.
  writeFile(dados / "dataagua.json",
            R"({"data":[{"id":0,"datahora":"05/03/2026","medida":"6"}],"status":200})");
}

// The offset in minutes east of UTC, the same for any moment: -180 is written as -03:00. With it
// the direct tests can compare whole timestamps wherever they run; the tests that press the button
// accept any offset.
int saoPaulo(double) {
  return -180;
}

// Its expectations run in each test that calls it: the one ignored entry is the "/80" pressure,
// and all five files must be readable. It writes the files anew, so changes to them have to come
// after the call.
std::vector<ExportacaoMedidas::Registro> registros(const std::filesystem::path& dados) {
  historico(dados);
  auto leitura = ExportacaoMedidas::le(dados);
  EXPECT_EQ(leitura.ignorados, 1);
  EXPECT_TRUE(leitura.arquivosIlegiveis.empty());
  return leitura.registros;
}

TEST(Export, TheCsvHasAHeaderAndEveryReadableEntryWithDotsAndIsoDates) {
  ConsoleHarness run;
  // Rows follow the files, kind by kind, and not the dates. valor2 is filled for pressure alone
  // and stays empty elsewhere. The weight shows both forms: 72.5 with a dot as the value, and the
  // stored "72,5" in quotes, because its comma would otherwise split the field.
  EXPECT_EQ(ExportacaoMedidas::csv(registros(run.dataDir()), saoPaulo),
            "datahora,tipo,valor,valor2,unidade,registro\r\n"
            "2026-03-05T08:30:00-03:00,pressão arterial,121,79,mmHg,121/79\r\n"
            "2026-03-04T22:15:00-03:00,frequência cardíaca,64,,bpm,64\r\n"
            "2026-01-01T07:05:00-03:00,glicose,98,,mg/dL,98\r\n"
            "2026-03-02T07:00:00-03:00,peso,72.5,,kg,\"72,5\"\r\n"
            "2026-03-05,água,6,,copos,6\r\n");
}

TEST(Export, CsvFieldsAreQuotedAsRfc4180Wants) {
  // A comma, a quote or a line break puts the field in quotes, and a quote inside is doubled; a
  // plain word stays bare.
  EXPECT_EQ(ExportacaoMedidas::campoCsv("72,5"), "\"72,5\"");
  EXPECT_EQ(ExportacaoMedidas::campoCsv("diz \"oi\""), "\"diz \"\"oi\"\"\"");
  EXPECT_EQ(ExportacaoMedidas::campoCsv("duas\nlinhas"), "\"duas\nlinhas\"");
  EXPECT_EQ(ExportacaoMedidas::campoCsv("simples"), "simples");
}

TEST(Export, TheClinicalRecordCodesEveryVitalSignWithLoincAndUcum) {
  ConsoleHarness run;
  auto bundle = Json::parse(
      ExportacaoMedidas::fhir(registros(run.dataDir()), saoPaulo, "2026-03-05T14:07:00-03:00"));
  EXPECT_EQ(bundle["resourceType"], "Bundle");
  EXPECT_EQ(bundle["type"], "collection");
  ASSERT_EQ(bundle["entry"].size(), 4u) << "water and coffee stay in the CSV only";
  // Entries keep the order of the records: pressure 0, heart rate 1, glucose 2, weight 3. The
  // result is a copy, so changing it would not change the bundle.
  auto obs = [&](int i) { return bundle["entry"][i]["resource"]; };
  auto loinc = [](const Json& conceito) { return conceito["coding"][0]["code"]; };

  // A pressure is one observation with two components, the systolic 8480-6 before the diastolic
  // 8462-4, under the panel code 85354-9. The observation itself must then carry no value of its
  // own.
  EXPECT_EQ(loinc(obs(0)["code"]), "85354-9");
  EXPECT_EQ(obs(0)["effectiveDateTime"], "2026-03-05T08:30:00-03:00");
  const Json componentes = obs(0)["component"];
  ASSERT_EQ(componentes.size(), 2u);
  EXPECT_EQ(loinc(componentes[0]["code"]), "8480-6");
  EXPECT_EQ(componentes[0]["valueQuantity"]["value"], 121);
  EXPECT_EQ(loinc(componentes[1]["code"]), "8462-4");
  EXPECT_EQ(componentes[1]["valueQuantity"]["value"], 79);
  EXPECT_EQ(componentes[1]["valueQuantity"]["code"], "mm[Hg]");
  EXPECT_FALSE(obs(0).contains("valueQuantity"));

  // A glucose reading of the diary is a home meter's, whose moment the files do not keep: its
  // broader code comes second, and the record says what is not known.
  struct Case {
    int indice;
    std::vector<std::string> codigos;
    double valor;
    const char* ucum;
    const char* quando;
    // Null means that the observation must have no note at all, not an empty one.
    const char* nota;
  };
  const Case cases[] = {{1, {"8867-4"}, 64, "/min", "2026-03-04T22:15:00-03:00", nullptr},
                        {2,
                         {"41653-7", "2339-0"},
                         98,
                         "mg/dL",
                         "2026-01-01T07:05:00-03:00",
                         "Medida em casa pela própria pessoa, com glicosímetro. O momento da "
                         "medida em relação às refeições (jejum, antes ou 2 h após uma refeição, "
                         "aleatória) não foi registrado."},
                        {3, {"29463-7"}, 72.5, "kg", "2026-03-02T07:00:00-03:00", nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.codigos[0]);
    auto o = obs(c.indice);
    std::vector<std::string> codigos;
    for (const auto& codificacao : o["code"]["coding"]) {
      EXPECT_EQ(codificacao["system"], "http://loinc.org");
      codigos.push_back(codificacao["code"]);
    }
    // Compares the whole list, so the order of the codes and the absence of further ones are
    // checked too.
    EXPECT_EQ(codigos, c.codigos);
    if (c.nota) {
      ASSERT_EQ(o["note"].size(), 1u);
      EXPECT_EQ(o["note"][0]["text"], c.nota);
    } else {
      EXPECT_FALSE(o.contains("note"));
    }
    EXPECT_EQ(o["code"]["coding"][0]["system"], "http://loinc.org");
    EXPECT_EQ(o["valueQuantity"]["value"], c.valor);
    EXPECT_EQ(o["valueQuantity"]["code"], c.ucum);
    EXPECT_EQ(o["valueQuantity"]["system"], "http://unitsofmeasure.org");
    EXPECT_EQ(o["effectiveDateTime"], c.quando);
    EXPECT_EQ(o["status"], "final");
  }
  // The pattern is that of a random UUID: a 4 opens the third group as the version, and 8, 9, a or
  // b opens the fourth as the variant.
  for (const auto& entrada : bundle["entry"])
    EXPECT_TRUE(std::regex_match(entrada["fullUrl"].get<std::string>(),
                                 std::regex("urn:uuid:[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-"
                                            "[89ab][0-9a-f]{3}-[0-9a-f]{12}")));
  EXPECT_NE(bundle["entry"][0]["fullUrl"], bundle["entry"][1]["fullUrl"]);
}

// Only names the folder. Some tests put a regular file at this path before the export to make it
// fail.
std::filesystem::path pastaExportacoes(ConsoleHarness& run) {
  return run.dataDir() / ExportacaoMedidas::kPasta;
}

// Returns the first file whose name ends in the given text, or an empty path if there is none. The
// folder has to exist, since the iterator throws otherwise, and with several matches the order is
// unspecified, so callers keep to one export per folder.
std::filesystem::path exportado(ConsoleHarness& run, const std::string& extensao) {
  for (const auto& arquivo : std::filesystem::directory_iterator(pastaExportacoes(run))) {
    const std::string nome = arquivo.path().filename().string();
    // The length is tested first because the subtraction is unsigned and would wrap round for a
    // name shorter than the ending.
    if (nome.size() > extensao.size() &&
        nome.compare(nome.size() - extensao.size(), extensao.size(), extensao) == 0)
      return arquivo.path();
  }
  return {};
}

// The record is written part by part, a few hundred entries a part: its bytes are those the
// JSON library writes for the whole Bundle, with no entry, a few, and many parts' worth.
TEST(Export, TheClinicalRecordIsWrittenAsTheJsonLibraryWritesItWhole) {
  const char* const stamp = "2026-03-05T14:07:00-03:00";
  ConsoleHarness run;
  const std::vector<ExportacaoMedidas::Registro> poucos = registros(run.dataDir());
  using Registros = std::vector<ExportacaoMedidas::Registro>;
  // A list that is not empty but yields no entry, since water has no place in the record: the
  // writer must not decide on the brackets and commas by the number of records.
  Registros semCodigo;
  std::copy_if(poucos.begin(), poucos.end(), std::back_inserter(semCodigo),
               [](const auto& r) { return r.tipo == LeituraMedida::Tipo::Agua; });
  ASSERT_FALSE(semCodigo.empty());
  // Replaces the single heart rate with 1000, after poucos has been read. With the pressure,
  // glucose, weight and water that makes 1004 records, and so 1003 entries in the Bundle.
  writeFile(run.dataDir() / "databatimentos.json",
            health_fixtures::documentOf(1000, "04/03/2026 22:15", "64"));
  const std::vector<ExportacaoMedidas::Registro> muitos =
      ExportacaoMedidas::le(run.dataDir()).registros;
  ASSERT_GT(muitos.size(), 1000u);
  const Registros nenhum;
  for (const Registros* lista :
       std::initializer_list<const Registros*>{&nenhum, &semCodigo, &poucos, &muitos}) {
    const std::string texto = ExportacaoMedidas::fhir(*lista, saoPaulo, stamp);
    // The ordered JSON type keeps the keys as they were read, so parsing and dumping with an
    // indent of 2 gives the same text only if each space, comma and line break is where the
    // library puts it.
    EXPECT_EQ(Json::parse(texto).dump(2), texto) << lista->size() << " entries";
  }
  // With no records the key must still be there, holding an empty list.
  EXPECT_EQ(Json::parse(ExportacaoMedidas::fhir(nenhum, saoPaulo, stamp))["entry"], Json::array());
  EXPECT_EQ(Json::parse(ExportacaoMedidas::fhir(muitos, saoPaulo, stamp))["entry"].size(),
            muitos.size() - 1)
      << "every entry but the water";
}

TEST(Export, TheDiarysButtonWritesBothFilesAndSaysWhereAndWhatWasSkipped) {
  ConsoleHarness run;
  historico(run.dataDir());
  ASSERT_EQ(run.script("press ManagerLinks.btBatimentos(1)\nframes 1\npress btExportar\n"), 0)
      << run.err();
  const auto csv = exportado(run, ".csv");
  const auto fhir = exportado(run, ".fhir.json");
  // The name carries the harness clock to the minute, so two exports within one minute share their
  // names.
  EXPECT_EQ(csv.filename(), "medidas-2026-03-05-1407.csv");
  EXPECT_EQ(fhir.filename(), "medidas-2026-03-05-1407.fhir.json");
  EXPECT_EQ(health_fixtures::text(run, "Canvas/Exportacao/msgExportacao"),
            "5 medidas exportadas para a pasta \"exportacoes\" dos dados do aplicativo: "
            "medidas-2026-03-05-1407.csv (planilha) e medidas-2026-03-05-1407.fhir.json "
            "(registro clínico FHIR). 1 registro ilegível foi ignorado.");
  const std::string texto = readFile(csv);
  EXPECT_EQ(texto.find("/80"), std::string::npos);
  // The button uses the offset of the machine's own zone, so the pattern fixes the local time and
  // leaves the offset open. The line break in front ties the match to the start of a row.
  EXPECT_TRUE(std::regex_search(texto, std::regex("\r\n2026-03-05T08:30:00[+-][0-9]{2}:[0-9]{2},")))
      << texto;
  auto bundle = Json::parse(readFile(fhir));
  EXPECT_TRUE(std::regex_match(bundle["timestamp"].get<std::string>(),
                               std::regex("2026-03-05T14:07:00[+-][0-9]{2}:[0-9]{2}")));
}

// A platform that hands files to the person, as the browser build's does: what it was given.
class FilesGiven : public engine::FileSharing {
 public:
  // Reads each file during the call, which proves that it is already complete on the disk when it
  // is handed over.
  void share(const std::vector<File>& files, const std::string& title) override {
    for (const File& file : files)
      given.push_back(file.path.filename().string() + " " + file.type + " " + readFile(file.path));
    // One title is added per call, so their number is the number of calls, even for a call without
    // files.
    titles.push_back(title);
  }
  std::vector<std::string> given;
  std::vector<std::string> titles;
};

TEST(Export, BothFilesAreHandedToThePersonWhereThePlatformCan) {
  ConsoleHarness run;
  historico(run.dataDir());
  FilesGiven sharing;
  // Has to be in place before the button is pressed, as that is when the export hands its files
  // over.
  run.engine().provide<engine::FileSharing>(sharing);
  ASSERT_EQ(run.script("press ManagerLinks.btBatimentos(1)\nframes 1\npress btExportar\n"), 0)
      << run.err();
  const auto csv = exportado(run, ".csv");
  const auto fhir = exportado(run, ".fhir.json");
  // The spreadsheet comes first, each file has its own media type, and the bytes given are those
  // in the export folder. The single title below shows that the pair went out in one call.
  EXPECT_EQ(sharing.given,
            (std::vector<std::string>{
                csv.filename().string() + " text/csv " + readFile(csv),
                fhir.filename().string() + " application/fhir+json " + readFile(fhir)}));
  EXPECT_EQ(sharing.titles, std::vector<std::string>{"Medidas exportadas"});
}

TEST(Export, AFailedExportHandsNothingOver) {
  ConsoleHarness run;
  historico(run.dataDir());
  writeFile(pastaExportacoes(run), "a file where the folder should be");
  FilesGiven sharing;
  run.engine().provide<engine::FileSharing>(sharing);
  ASSERT_EQ(run.script("press ManagerLinks.btConfig()\nframes 1\npress btExportar\n"), 0)
      << run.err();
  // An empty list of titles means that share() was not called, which an empty list of files alone
  // would not prove.
  EXPECT_TRUE(sharing.titles.empty());
}

TEST(Export, AnUnreadableFileIsSkippedAndSaid) {
  ConsoleHarness run;
  historico(run.dataDir());
  writeFile(run.dataDir() / "datapeso.json", "{not json");
  ASSERT_EQ(run.script("press ManagerLinks.btConfig()\nframes 1\npress btExportar\n"), 0)
      << run.err();
  const std::string mensagem = health_fixtures::text(run, "Canvas/Exportacao/msgExportacao");
  // The weight file held one of the five readable entries, so 4 remain and the others are exported
  // as usual.
  EXPECT_EQ(mensagem.rfind("4 medidas exportadas", 0), 0u) << mensagem;
  EXPECT_NE(mensagem.find("1 arquivo não pôde ser lido."), std::string::npos) << mensagem;
  EXPECT_TRUE(std::any_of(run.logLines().begin(), run.logLines().end(), [](const auto& line) {
    return line.rfind("E ExportacaoMedidas: skipped unreadable /datapeso.json", 0) == 0;
  }));
}

// Files are read entry by entry as the export writes; one that breaks off after many good
// entries is still left out whole, from both files and from the count.
TEST(Export, AFileThatBreaksOffLateIsLeftOutWhole) {
  ConsoleHarness run;
  historico(run.dataDir());
  std::string cortado = health_fixtures::documentOf(3000, "02/03/2026 07:00", "71,5");
  // Cutting 40 bytes takes away the closing brackets, so the fault shows only at the very end,
  // after nearly 3000 entries have been read without complaint.
  cortado.resize(cortado.size() - 40);
  writeFile(run.dataDir() / "datapeso.json", cortado);
  ASSERT_EQ(run.script("press ManagerLinks.btConfig()\nframes 1\npress btExportar\n"), 0)
      << run.err();
  const std::string mensagem = health_fixtures::text(run, "Canvas/Exportacao/msgExportacao");
  EXPECT_EQ(mensagem.rfind("4 medidas exportadas", 0), 0u) << mensagem;
  EXPECT_NE(mensagem.find("1 arquivo não pôde ser lido."), std::string::npos) << mensagem;
  const std::string csv = readFile(exportado(run, ".csv"));
  EXPECT_EQ(csv.find("peso"), std::string::npos) << csv.substr(0, 400);
  // Pressure, heart rate, glucose and water remain. Each row ends in a line break, the last
  // included, so the breaks count the rows.
  EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), 5) << "the header and four entries";
  const auto bundle = Json::parse(readFile(exportado(run, ".fhir.json")));
  EXPECT_EQ(bundle["entry"].size(), 3u) << "pressure, heart rate and glucose";
}

// A file that gives its list twice is read as the diary reads it, by its last list.
TEST(Export, AFileThatGivesItsListTwiceExportsItsLastList) {
  ConsoleHarness run;
  historico(run.dataDir());
  // The second list holds two weights in place of the usual one, which makes 6 measurements. The
  // 80 of the first list must not turn up, neither alone nor added to them.
  writeFile(run.dataDir() / "datapeso.json",
            R"({"data":[{"id":0,"datahora":"01/03/2026 07:00","medida":"80"}],)"
            R"("data":[{"id":0,"datahora":"02/03/2026 07:00","medida":"70"},)"
            R"({"id":1,"datahora":"03/03/2026 07:00","medida":"71"}],"status":200})");
  ASSERT_EQ(run.script("press ManagerLinks.btConfig()\nframes 1\npress btExportar\n"), 0)
      << run.err();
  const std::string mensagem = health_fixtures::text(run, "Canvas/Exportacao/msgExportacao");
  EXPECT_EQ(mensagem.rfind("6 medidas exportadas", 0), 0u) << mensagem;
  const std::string csv = readFile(exportado(run, ".csv"));
  EXPECT_EQ(csv.find(",80,"), std::string::npos) << csv;
  EXPECT_NE(csv.find("2026-03-02T07:00:00"), std::string::npos) << csv;
  EXPECT_NE(csv.find("2026-03-03T07:00:00"), std::string::npos) << csv;
  const auto bundle = Json::parse(readFile(exportado(run, ".fhir.json")));
  EXPECT_EQ(bundle["entry"].size(), 5u) << "every entry but the water";
}

TEST(Export, AFolderInTheWayIsReportedAndNothingIsClaimed) {
  ConsoleHarness run;
  historico(run.dataDir());
  // A regular file under the folder's name keeps the folder from being created.
  writeFile(pastaExportacoes(run), "a file where the folder should be");
  ASSERT_EQ(run.script("press ManagerLinks.btConfig()\nframes 1\npress btExportar\n"), 0)
      << run.err();
  EXPECT_EQ(health_fixtures::text(run, "Canvas/Exportacao/msgExportacao"),
            "Não foi possível exportar as medidas.");
}

std::vector<std::string> nomesEm(const std::filesystem::path& pasta) {
  std::vector<std::string> nomes;
  for (const auto& arquivo : std::filesystem::directory_iterator(pasta))
    nomes.push_back(arquivo.path().filename().string());
  // The directory is walked in no particular order, so the names are sorted to allow comparison
  // with a fixed list. Names that start with a dot are included, so leftover temporary files would
  // show up.
  std::sort(nomes.begin(), nomes.end());
  return nomes;
}

// An export killed before its renames leaves temporary files named after its own minute, which
// no later export's save would ever meet.
TEST(Export, TheNextExportSweepsTheLeftoversOfEveryKilledExport) {
  ConsoleHarness run;
  historico(run.dataDir());
  std::filesystem::create_directory(pastaExportacoes(run));
  // Leftovers of another minute, of another day and the other format, and of the very minute in
  // which this export runs.
  for (const char* sobra :
       {".medidas-2026-03-05-1200.csv.tmp-Ab12Cd", ".medidas-2026-03-04-0900.fhir.json.tmp-123456",
        ".medidas-2026-03-05-1407.csv.tmp-zzzzzz"})
    writeFile(pastaExportacoes(run) / sobra, "datahora,tipo,valor");
  // Does not have the form of a temporary export file, so the sweep must leave it where it is.
  writeFile(pastaExportacoes(run) / "leia-me.txt", "not a leftover");
  ASSERT_EQ(run.script("press ManagerLinks.btConfig()\nframes 1\npress btExportar\n"), 0)
      << run.err();
  EXPECT_EQ(nomesEm(pastaExportacoes(run)),
            (std::vector<std::string>{"leia-me.txt", "medidas-2026-03-05-1407.csv",
                                      "medidas-2026-03-05-1407.fhir.json"}));
}

// The spreadsheet fits on the disk and the clinical record does not: no half of a pair stays,
// not even of an earlier export of the same minute.
TEST(Export, AFullDiskLeavesNeitherFileOfThePair) {
  // Has to lie between the sizes of the two files. The trial export below, made without a limit,
  // checks this, so a change to the sample history that breaks the condition fails there and not
  // in the real test.
  constexpr std::uintmax_t kLimite = 2048;
  {
    ConsoleHarness sonda;
    historico(sonda.dataDir());
    ASSERT_EQ(sonda.script("press ManagerLinks.btConfig()\nframes 1\npress btExportar\n"), 0);
    ASSERT_LT(std::filesystem::file_size(exportado(sonda, ".csv")), kLimite);
    ASSERT_GT(std::filesystem::file_size(exportado(sonda, ".fhir.json")), kLimite);
  }
  // The second round starts with a finished pair whose names the failing export will use again.
  for (const bool antes : {false, true}) {
    SCOPED_TRACE(antes ? "after an export of the same minute" : "first export");
    ConsoleHarness run;
    historico(run.dataDir());
    ASSERT_EQ(run.script("press ManagerLinks.btConfig()\nframes 1\n"), 0) << run.err();
    if (antes) {
      ASSERT_EQ(run.script("press btExportar\n"), 0) << run.err();
      ASSERT_EQ(nomesEm(pastaExportacoes(run)).size(), 2u);
    }
    {
      // The block keeps the limit to this one press; the checks after it run without one.
      health_fixtures::FileSizeLimit cheio(kLimite);
      ASSERT_EQ(run.script("press btExportar\n"), 0) << run.err();
    }
    EXPECT_EQ(health_fixtures::text(run, "Canvas/Exportacao/msgExportacao"),
              "Não foi possível exportar as medidas.");
    // Neither file may remain, nor a temporary one. In the second round the earlier pair must be
    // gone as well, so that an old spreadsheet is not left beside a missing record.
    EXPECT_TRUE(nomesEm(pastaExportacoes(run)).empty());
  }
}

TEST(Export, TheBundlePassesAnR4Validator) {
  ConsoleHarness run;
  historico(run.dataDir());
  ASSERT_EQ(run.script("press ManagerLinks.btConfig()\nframes 1\npress btExportar\n"), 0)
      << run.err();
  const auto fhir = exportado(run, ".fhir.json");
  ASSERT_FALSE(fhir.empty());
  const std::filesystem::path validador =
      std::filesystem::path(SAUDE_SOURCE_DIR) / "tools/fhir-check/validate.js";
  // The quotes keep a path with spaces together in the shell. The test needs node on the machine,
  // and the validator reports its verdict through its exit status, 0 for a valid Bundle.
  const std::string comando = "node '" + validador.string() + "' '" + fhir.string() + "'";
  EXPECT_EQ(std::system(comando.c_str()), 0) << comando;

  // The validator must refuse a broken observation, or its yes would mean nothing.
  auto bundle = Json::parse(readFile(fhir));
  // "talvez" is not among the statuses FHIR allows, and an Observation must have a code, so the
  // copy breaks two rules in two entries.
  bundle["entry"][0]["resource"]["status"] = "talvez";
  bundle["entry"][1]["resource"].erase("code");
  const auto quebrado = run.dataDir() / "quebrado.json";
  writeFile(quebrado, bundle.dump());
  // The complaints are expected here, so the validator's standard output is discarded and the exit
  // status alone counts.
  const std::string recusa =
      "node '" + validador.string() + "' '" + quebrado.string() + "' >/dev/null";
  EXPECT_NE(std::system(recusa.c_str()), 0);
}

TEST(Export, ErasingAllDataRemovesTheExports) {
  ConsoleHarness run;
  historico(run.dataDir());
  // Erasing takes two presses, the request and its confirmation. The folder itself must be gone
  // afterwards, not just the files in it, since the exports are copies of the same health data.
  ASSERT_EQ(run.script("press ManagerLinks.btConfig()\nframes 1\npress btExportar\n"
                       "press btApagaDadosApp\npress btConfirma\n"),
            0)
      << run.err();
  EXPECT_FALSE(std::filesystem::exists(pastaExportacoes(run)));
}

}  // namespace
