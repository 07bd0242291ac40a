#include "health/LeituraRapida.h"

#include <simdjson.h>
#include <cstdint>
#include <limits>
#include <string>

namespace {

using simdjson::dom::element;
using simdjson::dom::element_type;

bool inteiro(element valor, std::int32_t& saida) {
  std::int64_t numero = 0;
  if (valor.get_int64().get(numero) != simdjson::SUCCESS) return false;
  if (numero < std::numeric_limits<std::int32_t>::min() ||
      numero > std::numeric_limits<std::int32_t>::max())
    return false;
  saida = static_cast<std::int32_t>(numero);
  return true;
}

// A text, or a whole number written as the general reader writes it (a value of another
// writer); a fraction is left to that reader, which keeps the number as it was written.
bool texto(element valor, std::string& saida) {
  switch (valor.type()) {
    case element_type::STRING:
      saida.assign(std::string_view(valor));
      return true;
    case element_type::INT64:
      saida = std::to_string(std::int64_t(valor));
      return true;
    case element_type::UINT64:
      saida = std::to_string(std::uint64_t(valor));
      return true;
    default:
      return false;
  }
}

// Later keys win, as they do in the general reader; keys it does not know are left.
bool entrada(element valor, ActData& saida) {
  simdjson::dom::object campos;
  if (valor.get_object().get(campos) != simdjson::SUCCESS) return false;
  for (auto [chave, campo] : campos) {
    if (chave == "id") {
      if (!inteiro(campo, saida.id)) return false;
    } else if (chave == "datahora") {
      if (!campo.is_string()) return false;
      saida.datahora.assign(std::string_view(campo));
    } else if (chave == "medida") {
      if (!texto(campo, saida.medida)) return false;
    }
  }
  return true;
}

bool lista(element valor, GameData& documento) {
  if (valor.is_null()) return true;
  simdjson::dom::array itens;
  if (valor.get_array().get(itens) != simdjson::SUCCESS) return false;
  auto& entradas = documento.data.emplace();
  entradas.reserve(itens.size());
  for (element item : itens) {
    if (!entrada(item, entradas.emplace_back())) return false;
  }
  return true;
}

}  // namespace

std::optional<GameData> LeituraRapida::interpreta(std::string_view texto) {
  simdjson::dom::parser parser;
  element raiz;
  if (parser.parse(texto.data(), texto.size()).get(raiz) != simdjson::SUCCESS) return {};
  simdjson::dom::object campos;
  if (raiz.get_object().get(campos) != simdjson::SUCCESS) return {};
  GameData documento;
  for (auto [chave, valor] : campos) {
    if (chave == "data" && !lista(valor, documento)) return {};
    if (chave == "status" && !inteiro(valor, documento.status)) return {};
  }
  return documento;
}
