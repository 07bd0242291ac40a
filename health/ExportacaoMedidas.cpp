#include "health/ExportacaoMedidas.h"

#include <nlohmann/json.hpp>

#include <array>
#include <cmath>
#include <cstdio>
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

// The clinical record part by part (DurableFile::Source), a few hundred observations a part,
// exactly as the JSON library writes the whole Bundle with an indent of 2: each entry is written
// alone and indented by the two levels it sits at.
class PartesFhir {
 public:
  PartesFhir(const std::vector<ExportacaoMedidas::Registro>& registros,
             const ExportacaoMedidas::Fuso& fuso, const std::string& stamp)
      : registros_(registros), fuso_(fuso), stamp_(stamp) {}

  bool operator()(std::string& parte) {
    if (acabou_) return false;
    if (!comecou_) {
      comecou_ = true;
      parte = "{\n  \"resourceType\": \"Bundle\",\n  \"type\": \"collection\",\n  \"timestamp\": " +
              Json(stamp_).dump() + ",\n  \"entry\": [";
    }
    for (std::size_t escritas = 0; proximo_ < registros_.size() && escritas < kPorParte;
         ++proximo_) {
      const ExportacaoMedidas::Registro& r = registros_[proximo_];
      if (!TipoDeMedida::de(r.tipo)->exportacao.ucum) continue;
      const Json entrada = {{"fullUrl", "urn:uuid:" + uuid(r, proximo_)},
                            {"resource", observacao(r, fuso_)}};
      parte += algumaEntrada_ ? ",\n    " : "\n    ";
      algumaEntrada_ = true;
      const std::string texto = entrada.dump(2);
      for (char c : texto) {
        parte += c;
        if (c == '\n') parte += "    ";
      }
      ++escritas;
    }
    if (proximo_ == registros_.size()) {
      parte += algumaEntrada_ ? "\n  ]\n}" : "]\n}";
      acabou_ = true;
    }
    return true;
  }

 private:
  static constexpr std::size_t kPorParte = 256;
  const std::vector<ExportacaoMedidas::Registro>& registros_;
  const ExportacaoMedidas::Fuso& fuso_;
  const std::string& stamp_;
  std::size_t proximo_ = 0;
  bool comecou_ = false;
  bool algumaEntrada_ = false;
  bool acabou_ = false;
};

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
    auto documento = ArquivoMedidas::ler(pastaDados.string() + e->arquivo);
    if (!documento) {
      leitura.arquivosIlegiveis.push_back(std::string(e->arquivo) + ": " +
                                          documento.error().message);
      continue;
    }
    if (!documento->data) continue;
    for (const ActData& entrada : *documento->data) {
      auto valor = LeituraMedida::valor(e->tipo, entrada.medida);
      auto quando = LeituraMedida::momento(entrada.datahora);
      if (!valor || !quando) {
        ++leitura.ignorados;
        continue;
      }
      leitura.registros.push_back({e->tipo, *quando, *valor, entrada.medida});
    }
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
  // RFC 4180 ends every record, the header too, with CRLF.
  std::string texto = "datahora,tipo,valor,valor2,unidade,registro\r\n";
  for (const Registro& r : registros) {
    const TipoDeMedida::Exportacao& e = TipoDeMedida::de(r.tipo)->exportacao;
    texto += campoCsv(iso8601(r.quando, fuso)) + "," + campoCsv(e.nome) + "," +
             numero(r.valor.primeiro) + "," + (r.valor.segundo ? numero(*r.valor.segundo) : "") +
             "," + campoCsv(e.unidade) + "," + campoCsv(r.medida) + "\r\n";
  }
  return texto;
}

std::string ExportacaoMedidas::fhir(const std::vector<Registro>& registros, const Fuso& fuso,
                                    const std::string& stamp) {
  std::string texto;
  PartesFhir partes(registros, fuso, stamp);
  for (std::string parte; partes(parte); parte.clear())
    texto += parte;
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

  Leitura leitura = le(engine.persistentDataPath());
  for (const std::string& ilegivel : leitura.arquivosIlegiveis)
    engine.log().error("ExportacaoMedidas: skipped unreadable " + ilegivel);
  const Fuso fuso = fusoDoAparelho;
  const double agora = engine.clock().localNow();
  Feito feito{pasta / nomeDoArquivo(agora, ".csv"), pasta / nomeDoArquivo(agora, ".fhir.json"),
              static_cast<int>(leitura.registros.size()), leitura.ignorados,
              static_cast<int>(leitura.arquivosIlegiveis.size())};
  ENGINE_TRY(ArquivoMedidas::grava(feito.csv, csv(leitura.registros, fuso)));
  const std::string stamp = iso8601(LeituraMedida::deSegundosLocais(agora), fuso);
  // Written as it is made: a long diary's record is far larger than its files.
  if (auto gravado =
          engine::DurableFile::replace(feito.fhir, PartesFhir(leitura.registros, fuso, stamp));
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
