#include "health/ExportacaoMedidas.h"

#include <nlohmann/json.hpp>

#include <array>
#include <cmath>
#include <cstdio>
#include <functional>
#include <optional>
#include <system_error>

#include "health/ArquivoMedidas.h"
#include "health/PastaDeDados.h"
#include "health/TipoDeMedida.h"
#include "platform/engine/DurableFile.h"
#include "platform/engine/Engine.h"
#include "platform/engine/NumberText.h"
#include "platform/engine/RegionalFormat.h"

namespace {

using Json = nlohmann::ordered_json;
using Codigo = TipoDeMedida::Codigo;

constexpr const char* kUcum = "http://unitsofmeasure.org";
constexpr const char* kCategorias = "http://terminology.hl7.org/CodeSystem/observation-category";

// The shortest text that reads back as the same number, always with a dot.
std::string numero(double valor) {
  return engine::formatNumber(valor);
}

std::string doisDigitos(int valor) {
  std::array<char, 16> texto{};
  std::snprintf(texto.data(), texto.size(), "%02d", valor);
  return texto.data();
}

std::string deslocamento(int minutos) {
  const char sinal = minutos < 0 ? '-' : '+';
  const int absoluto = std::abs(minutos);
  return sinal + doisDigitos(absoluto / 60) + ":" + doisDigitos(absoluto % 60);
}

Json codificacao(const Codigo& c) {
  return {{"system", c.sistema}, {"code", c.codigo}, {"display", c.nome}};
}

Json codigo(const Codigo& c, const char* texto = nullptr, const Codigo& geral = {}) {
  Json conceito = {{"coding", Json::array({codificacao(c)})}};
  if (geral.codigo) conceito["coding"].push_back(codificacao(geral));
  if (texto) conceito["text"] = texto;
  return conceito;
}

Json quantidade(double valor, const TipoDeMedida::Exportacao& e) {
  return {{"value", valor}, {"unit", e.unidade}, {"system", kUcum}, {"code", e.ucum}};
}

Json observacao(const ExportacaoMedidas::Registro& r, const ExportacaoMedidas::Fuso& fuso) {
  const TipoDeMedida& especie = *TipoDeMedida::de(r.tipo);
  const TipoDeMedida::Exportacao& e = especie.exportacao;
  Json obs = {{"resourceType", "Observation"},
              {"status", "final"},
              {"category", Json::array({{{"coding", Json::array({{{"system", kCategorias},
                                                                  {"code", e.categoria}}})}}})},
              {"code", codigo(e.loinc, e.nome, e.loincGeral)},
              {"effectiveDateTime", ExportacaoMedidas::iso8601(r.quando, fuso)}};
  if (e.nota) obs["note"] = Json::array({{{"text", e.nota}}});
  if (especie.escrita != LeituraMedida::Escrita::Par) {
    obs["valueQuantity"] = quantidade(r.valor.primeiro, e);
    return obs;
  }
  Json sistolica = Json::object();
  sistolica["code"] = codigo(e.componentes[0]);
  sistolica["valueQuantity"] = quantidade(r.valor.primeiro, e);
  Json diastolica = Json::object();
  diastolica["code"] = codigo(e.componentes[1]);
  diastolica["valueQuantity"] = quantidade(*r.valor.segundo, e);
  obs["component"] = Json::array();
  obs["component"].push_back(std::move(sistolica));
  obs["component"].push_back(std::move(diastolica));
  return obs;
}

// A stable id for an entry, in the form of a UUID, so that exporting twice names the same
// observation the same way.
std::string uuid(const ExportacaoMedidas::Registro& r, std::size_t ordem) {
  const std::string chave = std::string(TipoDeMedida::de(r.tipo)->arquivo) + "|" +
                            std::to_string(ordem) + "|" +
                            numero(LeituraMedida::segundosLocais(r.quando)) + "|" + r.medida;
  auto fnv = [&chave](std::uint64_t h) {
    for (unsigned char c : chave)
      h = (h ^ c) * 0x100000001b3ULL;
    return h;
  };
  const std::uint64_t alto = fnv(0xcbf29ce484222325ULL);
  const std::uint64_t baixo = fnv(0x84222325cbf29ce4ULL);
  std::array<char, 48> texto{};
  std::snprintf(texto.data(), texto.size(), "%08x-%04x-4%03x-%04x-%012llx",
                static_cast<unsigned>(alto >> 32), static_cast<unsigned>((alto >> 16) & 0xffff),
                static_cast<unsigned>(alto & 0xfff),
                static_cast<unsigned>(0x8000 | ((baixo >> 48) & 0x3fff)),
                static_cast<unsigned long long>(baixo & 0xffffffffffffULL));
  return texto.data();
}

// The clinical record piece by piece, exactly as the JSON library writes the whole Bundle with
// an indent of 2: each entry is written alone and indented by the two levels it sits at.
class EscritaFhir {
 public:
  EscritaFhir(const ExportacaoMedidas::Fuso& fuso) : fuso_(fuso) {}

  void inicio(const std::string& stamp, std::string& texto) const {
    texto += "{\n  \"resourceType\": \"Bundle\",\n  \"type\": \"collection\",\n  \"timestamp\": " +
             Json(stamp).dump() + ",\n  \"entry\": [";
  }

  // ordem is the entry's place among every readable entry of the diary.
  void entrada(const ExportacaoMedidas::Registro& r, std::size_t ordem, std::string& texto) {
    if (!TipoDeMedida::de(r.tipo)->exportacao.ucum) return;
    const Json entrada = {{"fullUrl", "urn:uuid:" + uuid(r, ordem)},
                          {"resource", observacao(r, fuso_)}};
    texto += algumaEntrada_ ? ",\n    " : "\n    ";
    algumaEntrada_ = true;
    for (char c : entrada.dump(2)) {
      texto += c;
      if (c == '\n') texto += "    ";
    }
  }

  void fim(std::string& texto) const { texto += algumaEntrada_ ? "\n  ]\n}" : "]\n}"; }

 private:
  const ExportacaoMedidas::Fuso& fuso_;
  bool algumaEntrada_ = false;
};

void linhaCsv(const ExportacaoMedidas::Registro& r, const ExportacaoMedidas::Fuso& fuso,
              std::string& texto) {
  const TipoDeMedida::Exportacao& e = TipoDeMedida::de(r.tipo)->exportacao;
  texto += ExportacaoMedidas::campoCsv(ExportacaoMedidas::iso8601(r.quando, fuso)) + "," +
           ExportacaoMedidas::campoCsv(e.nome) + "," + numero(r.valor.primeiro) + "," +
           (r.valor.segundo ? numero(*r.valor.segundo) : "") + "," +
           ExportacaoMedidas::campoCsv(e.unidade) + "," + ExportacaoMedidas::campoCsv(r.medida) +
           "\r\n";
}

// RFC 4180 ends every record, the header too, with CRLF.
constexpr const char* kCabecalhoCsv = "datahora,tipo,valor,valor2,unidade,registro\r\n";

std::optional<ExportacaoMedidas::Registro> registro(const TipoDeMedida& e, ActData& entrada) {
  auto valor = LeituraMedida::valor(e.tipo, entrada.medida);
  auto quando = LeituraMedida::momento(entrada.datahora);
  if (!valor || !quando) return std::nullopt;
  return ExportacaoMedidas::Registro{e.tipo, *quando, *valor, std::move(entrada.medida)};
}

// A kind's file, and whether it is read whole: one that gives its list more than once, whose
// last list is the one that counts. No file the app writes is such.
struct Fonte {
  const TipoDeMedida* tipo;
  bool inteiro = false;
};

engine::Result<void> leFonte(const std::filesystem::path& pastaDados, const Fonte& fonte,
                             const ArquivoMedidas::Visita& visita) {
  const std::filesystem::path arquivo = pastaDados.string() + fonte.tipo->arquivo;
  if (!fonte.inteiro) return ArquivoMedidas::percorre(arquivo, visita);
  ENGINE_TRY_ASSIGN(GameData documento, ArquivoMedidas::ler(arquivo));
  if (!documento.data) return {};
  for (ActData& entrada : *documento.data)
    ENGINE_TRY(visita(entrada));
  return {};
}

// Reads a kind's file entry by entry, else whole; recomeca runs between the two, so that the
// caller forgets what the first reading handed over. A file neither reads is unreadable.
engine::Result<Fonte> leTipo(const std::filesystem::path& pastaDados, const TipoDeMedida* tipo,
                             const ArquivoMedidas::Visita& visita,
                             const std::function<void()>& recomeca) {
  Fonte fonte{tipo};
  if (leFonte(pastaDados, fonte, visita)) return fonte;
  recomeca();
  fonte.inteiro = true;
  ENGINE_TRY(leFonte(pastaDados, fonte, visita));
  return fonte;
}

// Every readable entry of these files, in order, with its place among them.
using Visitante = std::function<engine::Result<void>(ExportacaoMedidas::Registro&, std::size_t)>;
engine::Result<void> percorreRegistros(const std::filesystem::path& pastaDados,
                                       const std::vector<Fonte>& fontes, const Visitante& visita) {
  std::size_t ordem = 0;
  for (const Fonte& fonte : fontes) {
    ENGINE_TRY(leFonte(pastaDados, fonte, [&](ActData& entrada) -> engine::Result<void> {
      auto r = registro(*fonte.tipo, entrada);
      if (!r) return {};
      return visita(*r, ordem++);
    }));
  }
  return {};
}

// The pieces handed to the sink are about this large: a long diary's export never holds more.
constexpr std::size_t kPedaco = 256 * 1024;

engine::Result<void> entregaSeCheio(std::string& pedaco, const engine::DurableFile::Sink& sink) {
  if (pedaco.size() < kPedaco) return {};
  ENGINE_TRY(sink(pedaco));
  pedaco.clear();
  return {};
}

// What an export writes, read kind by kind and counted before anything is written.
struct Contagem {
  std::vector<Fonte> legiveis;
  int registros = 0;
  int ignorados = 0;
  std::vector<std::string> ilegiveis;
};

Contagem conta(const std::filesystem::path& pastaDados) {
  Contagem contagem;
  for (const TipoDeMedida* e : TipoDeMedida::emOrdem()) {
    int registros = 0;
    int ignorados = 0;
    auto lido = leTipo(
        pastaDados, e,
        [&](ActData& entrada) -> engine::Result<void> {
          ++(registro(*e, entrada) ? registros : ignorados);
          return {};
        },
        [&] { registros = ignorados = 0; });
    if (!lido) {
      contagem.ilegiveis.push_back(std::string(e->arquivo) + ": " + lido.error().message);
      continue;
    }
    contagem.legiveis.push_back(*lido);
    contagem.registros += registros;
    contagem.ignorados += ignorados;
  }
  return contagem;
}

constexpr std::string_view kPrefixo = "medidas-";

std::string nomeDoArquivo(double agora, const char* extensao) {
  const LeituraMedida::Momento m = LeituraMedida::deSegundosLocais(agora);
  return std::string(kPrefixo) + std::to_string(m.ano) + "-" + doisDigitos(m.mes) + "-" +
         doisDigitos(m.dia) + "-" + doisDigitos(m.hora) + doisDigitos(m.minuto) + extensao;
}

// The temporary files of every export that a kill cut short. Each save sweeps only the leftovers
// of its own name, and an export's name changes every minute, so no later save would meet them.
void removeSobras(const std::filesystem::path& pasta) {
  std::error_code erro;
  for (std::filesystem::directory_iterator it(pasta, erro), fim; !erro && it != fim;
       it.increment(erro)) {
    const auto salvo = engine::DurableFile::leftoverOf(it->path().filename().string());
    if (!salvo || salvo->rfind(kPrefixo, 0) != 0) continue;
    std::error_code tipo;
    if (it->symlink_status(tipo).type() != std::filesystem::file_type::regular) continue;
    std::filesystem::remove(it->path(), tipo);
  }
}

}  // namespace

ExportacaoMedidas::Leitura ExportacaoMedidas::le(const std::filesystem::path& pastaDados) {
  Leitura leitura;
  for (const TipoDeMedida* e : TipoDeMedida::emOrdem()) {
    const std::size_t antes = leitura.registros.size();
    const int ignoradosAntes = leitura.ignorados;
    // A file that cannot be read is left out whole, whatever was read of it before the fault.
    auto esquece = [&] {
      leitura.registros.resize(antes);
      leitura.ignorados = ignoradosAntes;
    };
    auto lido = leTipo(
        pastaDados, e,
        [&](ActData& entrada) -> engine::Result<void> {
          if (auto r = registro(*e, entrada))
            leitura.registros.push_back(std::move(*r));
          else
            ++leitura.ignorados;
          return {};
        },
        esquece);
    if (lido) continue;
    esquece();
    leitura.arquivosIlegiveis.push_back(std::string(e->arquivo) + ": " + lido.error().message);
  }
  return leitura;
}

std::string ExportacaoMedidas::campoCsv(const std::string& texto) {
  if (texto.find_first_of(",\"\r\n") == std::string::npos) return texto;
  std::string citado = "\"";
  for (char c : texto) {
    if (c == '"') citado += '"';
    citado += c;
  }
  return citado + "\"";
}

std::string ExportacaoMedidas::csv(const std::vector<Registro>& registros, const Fuso& fuso) {
  std::string texto = kCabecalhoCsv;
  for (const Registro& r : registros)
    linhaCsv(r, fuso, texto);
  return texto;
}

std::string ExportacaoMedidas::fhir(const std::vector<Registro>& registros, const Fuso& fuso,
                                    const std::string& stamp) {
  std::string texto;
  EscritaFhir escrita(fuso);
  escrita.inicio(stamp, texto);
  for (std::size_t ordem = 0; ordem < registros.size(); ++ordem)
    escrita.entrada(registros[ordem], ordem, texto);
  escrita.fim(texto);
  return texto;
}

int ExportacaoMedidas::fusoDoAparelho(double segundosLocais) {
  return engine::RegionalFormat::system().utcOffsetMinutes(segundosLocais);
}

std::string ExportacaoMedidas::iso8601(const LeituraMedida::Momento& q, const Fuso& fuso) {
  std::string data = std::to_string(q.ano) + "-" + doisDigitos(q.mes) + "-" + doisDigitos(q.dia);
  if (!q.temHora) return data;
  return data + "T" + doisDigitos(q.hora) + ":" + doisDigitos(q.minuto) + ":00" +
         deslocamento(fuso(LeituraMedida::segundosLocais(q)));
}

engine::Result<ExportacaoMedidas::Feito> ExportacaoMedidas::exporta(engine::Engine& engine) {
  const std::filesystem::path pasta = engine.persistentDataPath() / kPasta;
  ENGINE_TRY(PastaDeDados::criaPrivada(pasta));
  removeSobras(pasta);

  // Each file is read again for each pass, one entry at a time, so that a long diary is never
  // whole in memory: the count (and which files can be read at all), the spreadsheet, the record.
  const std::filesystem::path dados = engine.persistentDataPath();
  const Contagem contagem = conta(dados);
  for (const std::string& ilegivel : contagem.ilegiveis)
    engine.log().error("ExportacaoMedidas: skipped unreadable " + ilegivel);
  const Fuso fuso = fusoDoAparelho;
  const double agora = engine.clock().localNow();
  Feito feito{pasta / nomeDoArquivo(agora, ".csv"), pasta / nomeDoArquivo(agora, ".fhir.json"),
              contagem.registros, contagem.ignorados, static_cast<int>(contagem.ilegiveis.size())};
  ENGINE_TRY(engine::DurableFile::replace(
      feito.csv, [&](const engine::DurableFile::Sink& sink) -> engine::Result<void> {
        std::string pedaco = kCabecalhoCsv;
        ENGINE_TRY(percorreRegistros(dados, contagem.legiveis, [&](Registro& r, std::size_t) {
          linhaCsv(r, fuso, pedaco);
          return entregaSeCheio(pedaco, sink);
        }));
        return sink(pedaco);
      }));
  const std::string stamp = iso8601(LeituraMedida::deSegundosLocais(agora), fuso);
  if (auto gravado = engine::DurableFile::replace(
          feito.fhir,
          [&](const engine::DurableFile::Sink& sink) -> engine::Result<void> {
            std::string pedaco;
            EscritaFhir escrita(fuso);
            escrita.inicio(stamp, pedaco);
            ENGINE_TRY(
                percorreRegistros(dados, contagem.legiveis, [&](Registro& r, std::size_t ordem) {
                  escrita.entrada(r, ordem, pedaco);
                  return entregaSeCheio(pedaco, sink);
                }));
            escrita.fim(pedaco);
            return sink(pedaco);
          });
      !gravado) {
    // A spreadsheet without its clinical record would pass for a whole export; an earlier
    // export of the same minute has just lost its spreadsheet, so neither of the pair stays.
    std::error_code ignorado;
    std::filesystem::remove(feito.csv, ignorado);
    std::filesystem::remove(feito.fhir, ignorado);
    return gravado.error();
  }
  return feito;
}
