/*
 * Checks how measurement documents become JSON and are read back, how their files are saved,
 * walked and deleted, and how numbers, dates and BMI values are formatted or rounded. The format
 * tests mostly work in memory: acrescenta builds a GameData, serializa writes it and interpreta
 * reads it again. The file tests go through grava, ler, percorre and apaga in a temporary folder,
 * and look at whether a result succeeded before using its value or error. The readers are held
 * against one another and the writer against the JSON library. One test installs a static save
 * hook, which it has to take out again before it ends.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "health/ArquivoMedidas.h"
#include "health/CalculoIMC.h"
#include "health/FormatoRegional.h"
#ifdef SAUDE_SIMDJSON
#include "health/LeituraRapida.h"
#endif
#include "platform/engine/DurableFile.h"
#include "tests/health/HealthFixtures.h"
#include "tests/support/TempFolder.h"

namespace {

using health_fixtures::readFile;
using health_fixtures::writeFile;

// Gives each test its own temporary folder, so names() lists just what that test and the store put
// there.
class StoreFiles : public ::testing::Test {
 protected:
  std::filesystem::path file(const std::string& name) const { return folder_ / name; }
  std::vector<std::string> names() const {
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::directory_iterator(folder_.path()))
      found.push_back(entry.path().filename().string());
    // directory_iterator promises no order, so the names are sorted to compare with a fixed list.
    std::sort(found.begin(), found.end());
    return found;
  }
  TempFolder folder_{"saude-store-"};
};

TEST(StoreFormat, WritesCompactJsonWithTheKeysInOrderAndUtf8AsIs) {
  GameData doc;
  // The ids passed in, 7 and 9, are not kept: acrescenta numbers the entries 0 and 1.
  ArquivoMedidas::acrescenta(doc, {7, "05/03/2021 14:07", "120/80"});
  ArquivoMedidas::acrescenta(doc, {9, "06/03/2021 08:30", "118/79"});
  doc.status = 200;
  EXPECT_EQ(ArquivoMedidas::serializa(doc),
            R"({"data":[{"id":0,"datahora":"05/03/2021 14:07","medida":"120/80"},)"
            R"({"id":1,"datahora":"06/03/2021 08:30","medida":"118/79"}],"status":200})");

  // Quotes, backslashes and line breaks are escaped, while the accented letter keeps its UTF-8
  // bytes. The status was not set here and is written as 0.
  GameData special;
  ArquivoMedidas::acrescenta(special, {0, "dia \"1\"", "Xícaras\\\n"});
  EXPECT_EQ(ArquivoMedidas::serializa(special),
            "{\"data\":[{\"id\":0,\"datahora\":\"dia \\\"1\\\"\",\"medida\":\"Xícaras\\\\\\n\"}],"
            "\"status\":0}");
  // A document whose list is absent is still written with "data":[], so the key is there for a
  // reader.
  EXPECT_EQ(ArquivoMedidas::serializa(GameData{}), R"({"data":[],"status":0})");
}

TEST(StoreFormat, AppendingNumbersEntriesByTheListLength) {
  GameData doc;
  EXPECT_FALSE(doc.data.has_value());
  ArquivoMedidas::acrescenta(doc, {42, "a", "1"});
  // The same entry added twice is kept twice; there is no merging of duplicates, and only the id
  // tells them apart.
  ArquivoMedidas::acrescenta(doc, {42, "a", "1"});
  ASSERT_TRUE(doc.data.has_value());
  EXPECT_EQ((*doc.data)[0].id, 0);
  EXPECT_EQ((*doc.data)[1].id, 1);

  // A list that is present but empty starts numbering at 0, just as an absent one does.
  GameData emptyList;
  emptyList.data.emplace();
  ArquivoMedidas::acrescenta(emptyList, {5, "b", "2"});
  EXPECT_EQ((*emptyList.data)[0].id, 0);
}

TEST(StoreFormat, ReadsWhatItWritesAndIgnoresUnknownKeys) {
  // The keys come in another order than the writer uses, with unknown ones at both levels. Reading
  // keeps the id 3 as given, although the entry is at position 0; numbering happens only on
  // appending.
  auto doc = ArquivoMedidas::interpreta(
      R"({"extra":{"x":[1,2]},"status":200,"data":[{"medida":"72,5","novo":true,"id":3,)"
      R"("datahora":"05/03/2026 14:07"}]})");
  ASSERT_TRUE(doc) << doc.error().message;
  ASSERT_TRUE(doc->data.has_value());
  ASSERT_EQ(doc->data->size(), 1u);
  EXPECT_EQ((*doc->data)[0].id, 3);
  EXPECT_EQ((*doc->data)[0].datahora, "05/03/2026 14:07");
  EXPECT_EQ((*doc->data)[0].medida, "72,5");
  EXPECT_EQ(doc->status, 200);
  EXPECT_EQ(ArquivoMedidas::serializa(*doc),
            R"({"data":[{"id":3,"datahora":"05/03/2026 14:07","medida":"72,5"}],"status":200})");
}

TEST(StoreFormat, ReadsWholeNumbersWrittenAsFractionsAndValuesWrittenAsNumbers) {
  // A whole number passes as an integer even when written as 1.0 or 200.0. A numeric medida
  // becomes text with the JSON decimal point, so 72.5 gives "72.5" and not the regional "72,5".
  auto doc = ArquivoMedidas::interpreta(
      R"({"data":[{"id":0.0,"datahora":"05/03/2026","medida":3},)"
      R"({"id":1.0,"datahora":"06/03/2026 08:30","medida":72.5},)"
      R"({"id":2,"datahora":"07/03/2026","medida":-4}],"status":200.0})");
  ASSERT_TRUE(doc) << doc.error().message;
  ASSERT_EQ(doc->data->size(), 3u);
  EXPECT_EQ((*doc->data)[1].id, 1);
  EXPECT_EQ((*doc->data)[0].medida, "3");
  EXPECT_EQ((*doc->data)[1].medida, "72.5");
  EXPECT_EQ((*doc->data)[2].medida, "-4");
  EXPECT_EQ(doc->status, 200);
  // Written back in the app's own form.
  EXPECT_EQ(ArquivoMedidas::serializa(*doc).substr(0, 58),
            R"({"data":[{"id":0,"datahora":"05/03/2026","medida":"3"},{"i)");
}

TEST(StoreFormat, ADocumentWithoutDataHasNoEntries) {
  // All three forms leave data without a value, which is a different state from an empty list, and
  // none of them is an error.
  for (const char* text : {R"({"status":200})", R"({"data":null,"status":7})", "{}"}) {
    auto doc = ArquivoMedidas::interpreta(text);
    ASSERT_TRUE(doc) << text << ": " << doc.error().message;
    EXPECT_FALSE(doc->data.has_value()) << text;
  }
}

TEST(StoreFormat, RefusesTextsThatAreNotADocumentOfThisShape) {
  struct Case {
    const char* what;
    std::string text;
  };
  // Several cases sit on a limit. 2147483648 is one more than a 32-bit signed id can hold, 1e300
  // is whole but far out of range, and 0.5 is in range but not whole. In the invalid UTF-8 case,
  // C3 opens a two-byte character and 28 is not a byte that can continue it.
  const std::vector<Case> cases = {
      {"empty", ""},
      {"spaces only", "  \n"},
      {"not JSON", "isto não é JSON"},
      {"cut short", R"({"data":[{"id":0,"datahora":"05/03/2026")"},
      {"an array", "[]"},
      {"data not a list", R"({"data":{"id":0},"status":200})"},
      {"data a text", R"({"data":"x"})"},
      {"id a text", R"({"data":[{"id":"0","datahora":"a","medida":"1"}]})"},
      {"id a fraction", R"({"data":[{"id":0.5,"datahora":"a","medida":"1"}]})"},
      {"id too large", R"({"data":[{"id":2147483648,"datahora":"a","medida":"1"}]})"},
      {"id a huge whole number", R"({"data":[{"id":1e300,"datahora":"a","medida":"1"}]})"},
      {"medida a list", R"({"data":[{"id":0,"datahora":"a","medida":[1]}]})"},
      {"entry not an object", R"({"data":[1]})"},
      {"status a text", R"({"data":[],"status":"200"})"},
      {"invalid UTF-8", "{\"data\":[{\"id\":0,\"datahora\":\"\xC3\x28\",\"medida\":\"1\"}]}"},
  };
  for (const auto& c : cases) {
    auto doc = ArquivoMedidas::interpreta(c.text);
    EXPECT_FALSE(doc) << c.what;
    // error() is read only when the reading failed, so a text wrongly accepted is reported by the
    // check above and the loop goes on to the next case.
    if (!doc) {
      EXPECT_FALSE(doc.error().message.empty()) << c.what;
    }
  }
}

// Texts of every shape, the store's own and others': the faster reader either leaves a text to
// the full reader or gives what that reader gives, and reading gives the full reader's document
// or its error.
TEST(StoreFormat, TheFasterReaderGivesWhatTheFullReaderGives) {
  struct Case {
    std::string text;
    bool usual;  // the store's own shape, which the faster reader takes
  };
  // A false usual does not mean that the text is wrong, only that the faster reader hands it on:
  // an id of 1.0 is valid for the full reader, an id of "0" is not. Repeated keys stay usual and
  // the last one wins, with the whole list replaced. Number limits mark the border too:
  // 18446744073709551615 fits in 64 unsigned bits and is taken, while the number after it is left.
  const std::vector<Case> cases = {
      {R"({"data":[{"id":0,"datahora":"05/03/2026 14:07","medida":"72"}],"status":200})", true},
      {R"({"data":[],"status":0})", true},
      {R"( { "status" : 7 , "data" : [ { "medida" : "1" } ] } )", true},
      {R"({"data":[{"id":-3,"id":4,"datahora":"a","datahora":"b","medida":"c"}]})", true},
      {R"({"data":[{"id":0}],"data":[{"id":1},{"id":2}],"status":1,"status":2})", true},
      {R"({"data":null,"status":5})", true},
      {R"({"data":[{"id":0}],"data":null})", true},
      {R"({"x":{"y":[1,2.5,{"z":null}]},"data":[{"id":1,"nota":[true,false],"medida":"9"}]})",
       true},
      {R"({"data":[{"id":0,"medida":72},{"id":1,"medida":-5},{"id":2,"medida":-0}]})", true},
      {R"({"data":[{"id":0,"medida":18446744073709551615}]})", true},
      {R"({"data":[{"id":2147483647},{"id":-2147483648}]})", true},
      {R"({"data":[{"id":0,"datahora":"\u00e9 \"q\" \\ \n \t \u0001 \ud83d\ude00"}]})", true},
      {"{\"data\":[{\"id\":0,\"medida\":\"72,5 kg \xC3\xA9\"}],\"status\":200}", true},
      {R"({"data":[{"id":1.0,"medida":"1"}]})", false},
      {R"({"data":[{"id":0,"medida":72.50}]})", false},
      {R"({"data":[{"id":0,"medida":1e2}]})", false},
      {R"({"status":200.0})", false},
      {R"({"data":[{"id":2147483648}]})", false},
      {R"({"data":[{"id":"0"}]})", false},
      {R"({"data":[{"id":0,"datahora":5}]})", false},
      {R"({"data":[{"id":0,"medida":null}]})", false},
      {R"({"data":[{"id":0,"medida":18446744073709551616}]})", false},
      {R"({"data":[1]})", false},
      {R"({"data":{"id":0}})", false},
      {R"({"status":"200"})", false},
      {R"([])", false},
      {R"("texto")", false},
      {R"({"data":[{"id":0,"datahora":"\ud800"}]})", false},
      {R"({"data":[]} x)", false},
      {"\xEF\xBB\xBF{\"data\":[],\"status\":1}", false},
      {"{\"data\":[{\"id\":0,\"datahora\":\"\xC3\x28\"}]}", false},
      {R"({"data":[{"id":0,"datahora":"05/03/2026")", false},
      {"", false},
  };
  for (const auto& c : cases) {
    const auto full = ArquivoMedidas::interpretaTudo(c.text);
    const auto read = ArquivoMedidas::interpreta(c.text);
    // Both readings must agree on success before either is opened, because the branches below use
    // error() or the document of both.
    ASSERT_EQ(read.ok(), full.ok()) << c.text;
    if (!full) {
      EXPECT_EQ(read.error().message, full.error().message) << c.text;
    } else {
      EXPECT_EQ(read->data, full->data) << c.text;
      EXPECT_EQ(read->status, full->status) << c.text;
    }
#ifdef SAUDE_SIMDJSON
    // The browser build has only the full reader.
    const auto faster = LeituraRapida::interpreta(c.text);
    // Without this check, a faster reader that declined every text would pass, since the
    // comparisons below run only when it gives a document.
    EXPECT_EQ(faster.has_value(), c.usual) << c.text;
    if (faster && full) {
      EXPECT_EQ(faster->data, full->data) << c.text;
      EXPECT_EQ(faster->status, full->status) << c.text;
    }
#endif
  }
}

// Reading a file entry by entry hands over the entries ler() gives, in order, and fails with
// its very error, entries numbered as ler() numbers them, however many were handed over.
TEST(StoreFormat, AFileReadEntryByEntryGivesWhatLerGives) {
  TempFolder folder("saude-percorre-");
  const auto file = folder.path() / "databatimentos.json";
  // The texts include a nested "data" that is not the document's list, an absent list, and
  // failures that show up only after one or two good entries: a wrong id, a number as an entry, a
  // cut end and trailing text.
  const std::vector<std::string> texts = {
      R"({"data":[{"id":0,"datahora":"05/03/2026 14:07","medida":"72"},{"id":1,"medida":"73"}]})",
      R"({"x":{"data":[{"id":9}]},"data":[{"id":0,"nota":{"a":[{}]},"medida":"1"},{"id":1}],"status":3})",
      R"({"data":[],"status":0})",
      R"({"data":null})",
      R"({"data":[{"id":0,"medida":"1"},{"id":1,"medida":"2"},{"id":[2]}]})",
      R"({"data":[{"id":0,"medida":"1"},{"id":1,"medida":"2"},7]})",
      R"({"data":[{"id":0,"medida":"1"},{"id":1,"medida":"2"},{"id":2,"medida":"3")",
      R"({"data":[{"id":0,"medida":"1"}]} x)",
      "{not json",
  };
  for (const std::string& text : texts) {
    writeFile(file, text);
    const auto whole = ArquivoMedidas::ler(file);
    std::vector<ActData> handed;
    // The visitor gets one entry at a time and copies it out; returning an empty Result lets the
    // reading go on.
    const auto read = ArquivoMedidas::percorre(file, [&handed](ActData& entrada) {
      handed.push_back(entrada);
      return engine::Result<void>{};
    });
    ASSERT_EQ(read.ok(), whole.ok()) << text;
    // For a failed reading only the message is compared. What was handed over is left open, since
    // good entries before the fault may already have reached the visitor.
    if (!whole) {
      EXPECT_EQ(read.error().message, whole.error().message) << text;
      continue;
    }
    // A null list has no value in ler()'s document, and in percorre it means no calls, so both
    // sides compare as an empty vector.
    EXPECT_EQ(handed, whole->data.value_or(std::vector<ActData>{})) << text;
  }
  // ler() reads the last list; the entries of the first would already be handed over.
  writeFile(file, R"({"data":[{"id":0,"medida":"1"}],"data":[{"id":1,"medida":"2"}]})");
  ASSERT_TRUE(ArquivoMedidas::ler(file));
  const auto twice =
      ArquivoMedidas::percorre(file, [](ActData&) { return engine::Result<void>{}; });
  ASSERT_FALSE(twice);
  // The message begins with the file's path, so whoever reports it need not add the name.
  EXPECT_EQ(twice.error().message, file.string() + ": \"data\" is given more than once");
  // With the file gone, percorre succeeds without calling the visitor, which matches ler() giving
  // a fresh document.
  std::filesystem::remove(file);
  int calls = 0;
  EXPECT_TRUE(ArquivoMedidas::percorre(file, [&calls](ActData&) {
    ++calls;
    return engine::Result<void>{};
  })) << "no file, no entries";
  EXPECT_EQ(calls, 0);
}

// A visit that fails ends the reading at once, and its error is what the reading says.
TEST(StoreFormat, AFailedVisitEndsTheReading) {
  TempFolder folder("saude-percorre-");
  const auto file = folder.path() / "datapeso.json";
  writeFile(file, health_fixtures::documentOf(10, "05/03/2026 14:07", "72"));
  int calls = 0;
  // The file has ten entries and the third visit fails. A count of exactly 3 shows that no fourth
  // entry was handed over, and the message comes back unchanged, without the file's path.
  const auto read = ArquivoMedidas::percorre(file, [&calls](ActData&) -> engine::Result<void> {
    if (++calls == 3) return engine::Error{"the disk is full"};
    return {};
  });
  ASSERT_FALSE(read);
  EXPECT_EQ(read.error().message, "the disk is full");
  EXPECT_EQ(calls, 3);
}

// Documents of entries of every kind of text: their bytes are those the JSON library writes.
TEST(StoreFormat, WritesTheBytesTheJsonLibraryWrites) {
  // These cover escaped and unescaped bytes: quotes, backslashes, short escapes, other control
  // characters, DEL, characters of two and four bytes, and a long plain run followed by escapes.
  // The last one needs its length of 3, since a plain C string would end at the zero byte.
  const std::vector<std::string> texts = {"",
                                          "72",
                                          "120/80",
                                          "72,5",
                                          "05/03/2026 14:07",
                                          "\"aspas\"",
                                          "barra \\",
                                          "\n\r\t\b\f",
                                          "\x01\x1f\x7f",
                                          "ção é ü",
                                          "\xF0\x9F\x98\x80 fim",
                                          std::string(300, 'x') + "\"" + std::string(20, '\\'),
                                          std::string("a\0b", 3)};
  // A fixed seed makes each run build the same documents, so the round number in a failure is
  // enough to find the case again. The unsigned arithmetic wraps by definition, which this
  // generator relies on.
  std::uint32_t seed = 12345;
  auto next = [&seed] { return seed = seed * 1103515245u + 12345u; };
  for (int round = 0; round < 60; ++round) {
    GameData doc;
    // The cast to a signed type makes negative status values turn up as well.
    doc.status = static_cast<std::int32_t>(next()) / 3;
    nlohmann::ordered_json entries = nlohmann::ordered_json::array();
    const auto count = next() % 20;
    // An absent list and an empty one are written alike.
    if (count > 0 || round % 2 == 0) doc.data.emplace();
    for (std::uint32_t i = 0; i < count; ++i) {
      // Every third round keeps ids over the full 32-bit range; the others divide by 65536, which
      // leaves -32768 to 32767, so both long and short numbers are written. The braces fix the
      // order of the three next() calls, which keeps the documents the same between compilers.
      const ActData entry{static_cast<std::int32_t>(next()) / (round % 3 == 0 ? 1 : 65536),
                          texts[next() % texts.size()], texts[next() % texts.size()]};
      doc.data->push_back(entry);
      // A list of key and value pairs becomes a JSON object here. entries grows beside doc.data,
      // so both hold the same entries in the same order.
      entries.push_back({{"id", entry.id}, {"datahora", entry.datahora}, {"medida", entry.medida}});
    }
    // ordered_json keeps keys as inserted; the plain json type would sort them, putting datahora
    // before id, and the bytes would differ.
    const nlohmann::ordered_json expected = {{"data", entries}, {"status", doc.status}};
    EXPECT_EQ(ArquivoMedidas::serializa(doc), expected.dump()) << "round " << round;
  }
}

TEST(StoreFormat, ReadsAHundredThousandEntries) {
  // Ids run from 0 to 99999, so the last id together with the size shows that no entry was lost,
  // and writing the document again must give back the same text.
  const std::string text = health_fixtures::documentOf(100000, "05/03/2026 14:07", "80");
  auto doc = ArquivoMedidas::interpreta(text);
  ASSERT_TRUE(doc) << doc.error().message;
  ASSERT_EQ(doc->data->size(), 100000u);
  EXPECT_EQ(doc->data->back().id, 99999);
  EXPECT_EQ(ArquivoMedidas::serializa(*doc), text);
}

TEST_F(StoreFiles, AMissingFileReadsAsAFreshDocument) {
  // No file is a normal start and not an error, so callers need no check for existence before
  // reading.
  auto doc = ArquivoMedidas::ler(file("datapeso.json"));
  ASSERT_TRUE(doc);
  EXPECT_FALSE(doc->data.has_value());
  EXPECT_EQ(doc->status, 0);
}

TEST_F(StoreFiles, ReplacesTheFileWholeAndLeavesNoTemporaryFileBehind) {
  auto target = file("datapeso.json");
  writeFile(target, "old content that is longer than the new one");
  // The inode number is taken before and after the save. Both files exist when one replaces the
  // other, so they cannot share a number.
  struct stat before {};
  ASSERT_EQ(::stat(target.c_str(), &before), 0);
  ASSERT_TRUE(ArquivoMedidas::grava(target, std::string_view("{\"data\":[],\"status\":0}")));
  EXPECT_EQ(readFile(target), "{\"data\":[],\"status\":0}");
  struct stat after {};
  ASSERT_EQ(::stat(target.c_str(), &after), 0);
  // A new file took the old one's place: the old one was never written into.
  EXPECT_NE(before.st_ino, after.st_ino);
  EXPECT_EQ(names(), std::vector<std::string>{"datapeso.json"});
}

TEST_F(StoreFiles, AWriteThatRunsOutOfSpaceKeepsTheOldFile) {
  auto target = file("datapeso.json");
  const std::string old = health_fixtures::documentOf(3, "05/03/2026 14:07", "80");
  writeFile(target, old);
  // A file size limit makes the write fail part way, as a full disk would.
  engine::Result<void> written;
  {
    // The document of 50 entries is far longer than 64 bytes, so the write cannot complete. The
    // block ends the limit before the checks that follow.
    health_fixtures::FileSizeLimit full(64);
    written = ArquivoMedidas::grava(target, health_fixtures::documentOf(50, "x", "1"));
  }
  ASSERT_FALSE(written);
  // The error must name the target file, so that a message shown later says which save failed.
  EXPECT_NE(written.error().message.find("datapeso.json"), std::string::npos);
  EXPECT_EQ(readFile(target), old);
  // The unfinished temporary file has to be gone too, not just the old content kept.
  EXPECT_EQ(names(), std::vector<std::string>{"datapeso.json"});
}

TEST_F(StoreFiles, TheNextWriteRemovesTheTemporaryFilesOfKilledSavesOfThatFile) {
  // Both names carry six characters after ".tmp-", the form a save gives its temporary files.
  const std::vector<std::string> leftovers = {".datapeso.json.tmp-a1B2c3",
                                              ".datapeso.json.tmp-ZZZZZZ"};
  // Each of these misses that form in one way: seven characters or none at the end, another
  // target's name, no leading dot, or an unrelated file. All must survive.
  const std::vector<std::string> others = {".datapeso.json.tmp-longer1",  // not a name it makes
                                           ".datapeso.json.tmp-",
                                           ".dataagua.json.tmp-a1B2c3",  // another file's
                                           "datapeso.json.tmp-a1B2c3", "notas.txt"};
  for (const auto& name : leftovers)
    writeFile(file(name), "{\"data\":[");
  for (const auto& name : others)
    writeFile(file(name), "kept");
  // "folder" has six characters, so this name does fit the pattern; it is kept because it is a
  // directory.
  std::filesystem::create_directory(file(".datapeso.json.tmp-folder"));
  ASSERT_TRUE(ArquivoMedidas::grava(file("datapeso.json"), std::string_view("{}")));
  std::vector<std::string> expected = others;
  expected.push_back(".datapeso.json.tmp-folder");
  expected.push_back("datapeso.json");
  std::sort(expected.begin(), expected.end());
  // Comparing the whole listing catches both a leftover that stayed and a file removed by mistake.
  EXPECT_EQ(names(), expected);
}

// The measurement files are saved through the data folder's one durable write, whose hook a
// browser uses to keep the folder: once for each save that completes, never for a full disk.
TEST_F(StoreFiles, EverySaveThatCompletesAndNoOtherReachesTheSaveHook) {
  std::vector<std::filesystem::path> saved;
  // The hook is static and outlives this test, while the lambda refers to the local vector saved.
  // It must therefore be cleared before the test returns.
  engine::DurableFile::afterEverySave(
      [&saved](const std::filesystem::path& arquivo) { saved.push_back(arquivo); });
  const auto target = file("datapeso.json");
  GameData documento;
  ArquivoMedidas::acrescenta(documento, {0, "05/03/2026 14:07", "80"});
  // The outcome is stored and checked later. An ASSERT at this point could return early with the
  // hook still in place.
  const bool gravou = static_cast<bool>(ArquivoMedidas::grava(target, documento));
  engine::Result<void> cheio;
  {
    health_fixtures::FileSizeLimit full(16);
    cheio = ArquivoMedidas::grava(target, health_fixtures::documentOf(50, "x", "1"));
  }
  // From here on a failed check can no longer leave the hook pointing at a vector that is gone.
  engine::DurableFile::afterEverySave(nullptr);
  EXPECT_TRUE(gravou);
  EXPECT_FALSE(cheio);
  // One entry means that the completed save called the hook once, with the target's path and not
  // the temporary one, and that the failed save did not call it.
  EXPECT_EQ(saved, std::vector<std::filesystem::path>{target});
}

TEST_F(StoreFiles, AWriteIntoAFolderThatCannotHoldFilesFails) {
  // A regular file stands where the folder should be, so nothing can be created beneath it and
  // grava has to return an error.
  writeFile(file("notafolder"), "x");
  auto written = ArquivoMedidas::grava(file("notafolder") / "datapeso.json", std::string("{}"));
  EXPECT_FALSE(written);
}

TEST_F(StoreFiles, DeletesOnlyAnExistingFile) {
  writeFile(file("dataagua.json"), "{}");
  // The result has two levels: whether the call worked, and inside it whether there was a file to
  // delete. Deleting a missing file succeeds with false.
  auto first = ArquivoMedidas::apaga(file("dataagua.json"));
  ASSERT_TRUE(first);
  EXPECT_TRUE(*first);
  auto second = ArquivoMedidas::apaga(file("dataagua.json"));
  ASSERT_TRUE(second);
  EXPECT_FALSE(*second);
  EXPECT_TRUE(names().empty());
}

TEST(RegionalFormat, NumbersFollowTheLocale) {
  struct Case {
    const char* tag;
    double value;
    const char* oneDecimal;
    const char* upToTwo;
  };
  // One decimal is always written, so 100 gives "100,0", while the other form drops trailing zeros
  // and gives "100". Thousands are not grouped. 72.25 is exact in binary and its half goes up to
  // "72,3". A tag that cannot be used gives the decimal comma.
  const std::vector<Case> cases = {
      {"pt-BR", 72.46, "72,5", "72,46"},     {"en-US", 72.46, "72.5", "72.46"},
      {"pt-BR", 22.86, "22,9", "22,86"},     {"en-US", 22.86, "22.9", "22.86"},
      {"pt-BR", 100, "100,0", "100"},        {"pt-BR", 175000, "175000,0", "175000"},
      {"pt-BR", 72.25, "72,3", "72,25"},     {"pt-BR", 22.5, "22,5", "22,5"},
      {"not a tag!", 72.46, "72,5", "72,46"}};
  for (const auto& c : cases) {
    FormatoRegional formato(c.tag);
    EXPECT_EQ(formato.umaDecimal(c.value), c.oneDecimal) << c.tag << " " << c.value;
    EXPECT_EQ(formato.ateDuasDecimais(c.value), c.upToTwo) << c.tag << " " << c.value;
  }
}

TEST(RegionalFormat, LogNumbersUseTheRegionalDecimalSign) {
  struct Case {
    const char* tag;
    double value;
    const char* twoDecimals;
    const char* shortest;
  };
  // duasDecimais pads or rounds to two places, so 70 gives "70,00" and 3.0625 gives "3,06". curto
  // writes as many digits as the value needs, "70" and "3,0625".
  const std::vector<Case> cases = {
      {"pt-BR", 0.92, "0,92", "0,92"},   {"en-US", 0.92, "0.92", "0.92"},
      {"pt-BR", 0.875, "0,88", "0,875"}, {"pt-BR", 3.0625, "3,06", "3,0625"},
      {"pt-BR", 70, "70,00", "70"},      {"xx-YY", 22.86, "22,86", "22,86"}};
  for (const auto& c : cases) {
    FormatoRegional formato(c.tag);
    EXPECT_EQ(formato.duasDecimais(c.value), c.twoDecimals) << c.tag << " " << c.value;
    EXPECT_EQ(formato.curto(c.value), c.shortest) << c.tag << " " << c.value;
  }
  // xx-YY is not known even though it has the form of a tag, yet the cases above show that
  // formatting with it still works and uses a comma.
  EXPECT_TRUE(FormatoRegional::conhecido("pt-BR"));
  EXPECT_TRUE(FormatoRegional::conhecido("en-GB"));
  EXPECT_FALSE(FormatoRegional::conhecido("xx-YY"));
  EXPECT_FALSE(FormatoRegional::conhecido("not a tag!"));
}

TEST(RegionalFormat, DatesAreTheLocalClockAsItReads) {
  // 2026-03-05 14:07:59 on the local clock.
  const double moment = 1772719679;
  // The order of day and month is the same for both tags, and the 59 seconds are cut off, so the
  // minute stays 14:07 and is not rounded to 14:08.
  for (const char* tag : {"pt-BR", "en-US"}) {
    FormatoRegional formato(tag);
    EXPECT_EQ(formato.dataHora(moment), "05/03/2026 14:07") << tag;
    EXPECT_EQ(formato.data(moment), "05/03/2026") << tag;
  }
  // These two moments are one second apart, 23:59:59 and midnight, so the day must change exactly
  // there, with no time zone shift.
  EXPECT_EQ(FormatoRegional("pt-BR").dataHora(1772755199), "05/03/2026 23:59");
  EXPECT_EQ(FormatoRegional("pt-BR").data(1772755200), "06/03/2026");
}

// In hundredths, 2284.5 goes down to 2284 and 2285.5 goes up to 2286, both even. A weight of 70
// and a height of 1.75 give 22.857..., which is no half and rounds to 22.86 as usual.
TEST(BmiRounding, TwoDecimalsWithHalvesToTheEvenNeighbour) {
  EXPECT_DOUBLE_EQ(CalculoIMC::arredonda(22.845), 22.84);
  EXPECT_DOUBLE_EQ(CalculoIMC::arredonda(22.855), 22.86);
  EXPECT_DOUBLE_EQ(CalculoIMC::arredonda(70 / (1.75 * 1.75)), 22.86);
  EXPECT_DOUBLE_EQ(CalculoIMC::arredonda(24.996), 25);
  EXPECT_DOUBLE_EQ(CalculoIMC::arredonda(18.5), 18.5);
}

}  // namespace
