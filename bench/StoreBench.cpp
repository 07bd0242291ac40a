#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
#include <simdjson.h>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "bench/SideBySide.h"

#include "core/SharedState.h"
#include "health/ArquivoMedidas.h"
#include "health/GerenciadorMedidas.h"
#include "health/ManagerParans.h"
#include "health/TipoDeMedida.h"
#include "platform/engine/Engine.h"
#include "scenes/SceneCatalogue.h"
#include "tests/support/TempFolder.h"

namespace {

constexpr double kFrame = 1.0 / 60;

std::string documentOf(int n) {
  GameData doc;
  for (int i = 0; i < n; ++i)
    ArquivoMedidas::acrescenta(doc, {0, "05/03/2026 14:07", std::to_string(60 + i % 100)});
  doc.status = 200;
  return ArquivoMedidas::serializa(doc);
}

void writeFile(const std::filesystem::path& file, const std::string& bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// The real "Batimentos" scene over a heart-rate file of n entries, its slider at 72; no diary
// when the scene did not load.
struct HeartRateDiary {
  explicit HeartRateDiary(int n) : text(documentOf(n)) {
    writeFile(file, text);
    shared_state::reset();
    GerenciadorMedidas::tipoParamscene = ManagerParans::especie().posicao;
    e.setPersistentDataPath(folder.path());
    scenes::registerScenes(e);
    if (!e.loadSceneNow("Batimentos").ok()) return;
    e.frame(kFrame);
    diary = e.find("Canvas")->getComponent<GerenciadorMedidas>();
    diary->Slider_changed(72);
  }

  const TempFolder folder{"saude-bench-store-"};
  const std::filesystem::path file = folder.path().string() + ManagerParans::especie().arquivo;
  const std::string text;
  engine::Engine e;
  GerenciadorMedidas* diary = nullptr;
};

// A save through the diary's button on a heart-rate file of N entries: read, append, durable
// write, list brought up to date. Between presses, untimed, the file goes back to N entries;
// the list goes on showing N + 1 rows, so that from the second press on no row changes.
void BM_SaveThroughButton(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  HeartRateDiary on(n);
  if (!on.diary) {
    state.SkipWithError("scene did not load");
    return;
  }
  for (auto _ : state) {
    on.diary->btGravar();
    state.PauseTiming();
    on.e.frame(kFrame);
    writeFile(on.file, on.text);
    state.ResumeTiming();
  }
  state.SetComplexityN(n);
}

double cpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

bool writeDurably(const std::filesystem::path& file, const std::string& text) {
  const auto temporary = file.string() + ".tmp";
  int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  bool ok = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  ok = fsync(fd) == 0 && ok;
  close(fd);
  if (!ok || std::rename(temporary.c_str(), file.c_str()) != 0) return false;
  int folder = open(file.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder < 0) return false;
  ok = fsync(folder) == 0;
  close(folder);
  return ok;
}

// The floor of a save: the file read and parsed with nlohmann-json, the entry appended, the
// document dumped and written durably.
bool plainSave(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto json = nlohmann::ordered_json::parse(text);
  auto& data = json["data"];
  data.push_back({{"id", data.size()}, {"datahora", "05/03/2026 14:08"}, {"medida", "72"}});
  return writeDurably(file, json.dump());
}

// A save through the diary's button against the floor, in CPU time (the two fsync calls make
// the wall time vary most). Between presses, untimed, both files go back to N entries and the
// list is filled from the file again, so that every press meets a list that shows the file.
void BM_SaveAgainstPlainSave(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  HeartRateDiary on(n);
  if (!on.diary) {
    state.SkipWithError("scene did not load");
    return;
  }
  const auto plain = on.folder / "plain.json";
  writeFile(plain, on.text);
  double project = 0;
  double floor = 0;
  for (auto _ : state) {
    double start = cpuSeconds();
    on.diary->btGravar();
    double middle = cpuSeconds();
    if (!plainSave(plain)) state.SkipWithError("the plain save failed");
    double end = cpuSeconds();
    project += middle - start;
    floor += end - middle;
    state.SetIterationTime(end - start);
    writeFile(on.file, on.text);
    writeFile(plain, on.text);
    on.diary->destroyChildren();
    on.diary->LoadGameData();
    on.e.frame(kFrame);
  }
  const auto iterations = static_cast<double>(state.iterations());
  state.counters["project_cpu_ms"] = project / iterations * 1e3;
  state.counters["floor_cpu_ms"] = floor / iterations * 1e3;
  state.counters["ratio"] = floor > 0 ? project / floor : 0;
  state.SetComplexityN(n);
}
BENCHMARK(BM_SaveAgainstPlainSave)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Complexity(benchmark::oN);

// The store's own JSON work for one save: the document read from the text and written back.
void BM_StoreJson(benchmark::State& state) {
  const std::string text = documentOf(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    auto doc = ArquivoMedidas::interpreta(text);
    benchmark::DoNotOptimize(ArquivoMedidas::serializa(*doc));
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

// The yardstick: a plain parse and dump of the same text.
void BM_PlainJson(benchmark::State& state) {
  const std::string text = documentOf(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    auto json = nlohmann::json::parse(text);
    benchmark::DoNotOptimize(json.dump());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

// simdjson's parse of the text, every entry's three values visited: the floor of a load.
std::size_t simdjsonParse(simdjson::dom::parser& parser, const std::string& text) {
  std::size_t seen = 0;
  simdjson::dom::element root = parser.parse(text);
  for (simdjson::dom::object entry : root["data"].get_array()) {
    seen += static_cast<std::size_t>(std::int64_t(entry["id"]));
    seen += std::string_view(entry["datahora"]).size() + std::string_view(entry["medida"]).size();
  }
  return seen + static_cast<std::size_t>(std::int64_t(root["status"]));
}

// The floor of a save's JSON work: simdjson's parse and rapidjson's writer, which writes every
// entry parsed and the appended one.
std::string simdjsonRapidjsonSave(simdjson::dom::parser& parser, const std::string& text) {
  simdjson::dom::element root = parser.parse(text);
  rapidjson::StringBuffer buffer;
  rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
  auto entry = [&writer](std::int64_t id, std::string_view when, std::string_view what) {
    writer.StartObject();
    writer.Key("id");
    writer.Int64(id);
    writer.Key("datahora");
    writer.String(when.data(), static_cast<rapidjson::SizeType>(when.size()));
    writer.Key("medida");
    writer.String(what.data(), static_cast<rapidjson::SizeType>(what.size()));
    writer.EndObject();
  };
  writer.StartObject();
  writer.Key("data");
  writer.StartArray();
  std::int64_t count = 0;
  for (simdjson::dom::object e : root["data"].get_array()) {
    entry(std::int64_t(e["id"]), std::string_view(e["datahora"]), std::string_view(e["medida"]));
    ++count;
  }
  entry(count, "05/03/2026 14:08", "72");
  writer.EndArray();
  writer.Key("status");
  writer.Int(200);
  writer.EndObject();
  return {buffer.GetString(), buffer.GetSize()};
}

// A diary's load (ArquivoMedidas::interpreta: text to records) against simdjson's parse.
void BM_LoadAgainstSimdjson(benchmark::State& state) {
  const std::string text = documentOf(static_cast<int>(state.range(0)));
  bench::sideBySide(
      state, 1, [&] { benchmark::DoNotOptimize(ArquivoMedidas::interpreta(text)); },
      [&] {
        simdjson::dom::parser parser;
        benchmark::DoNotOptimize(simdjsonParse(parser, text));
      });
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_LoadAgainstSimdjson)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// A save's JSON work (the text read into records, an entry appended, the text written) against
// simdjson's parse and rapidjson's writer.
void BM_SaveJsonAgainstSimdjsonRapidjson(benchmark::State& state) {
  const std::string text = documentOf(static_cast<int>(state.range(0)));
  bench::sideBySide(
      state, 1,
      [&] {
        auto doc = ArquivoMedidas::interpreta(text);
        ArquivoMedidas::acrescenta(*doc, {0, "05/03/2026 14:08", "72"});
        doc->status = 200;
        benchmark::DoNotOptimize(ArquivoMedidas::serializa(*doc));
      },
      [&] {
        simdjson::dom::parser parser;
        benchmark::DoNotOptimize(simdjsonRapidjsonSave(parser, text));
      });
}
BENCHMARK(BM_SaveJsonAgainstSimdjsonRapidjson)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

BENCHMARK(BM_SaveThroughButton)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);
BENCHMARK(BM_StoreJson)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainJson)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
