#include "health/FormatoRegional.h"

#include <unicode/dcfmtsym.h>
#include <unicode/decimfmt.h>
#include <unicode/dtptngen.h>
#include <unicode/locid.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include <array>
#include <charconv>
#include <cmath>
#include <memory>
#include <optional>
#include <string_view>

namespace {

constexpr const char* kPadrao = "pt-BR";

// A locale whose language ICU has formats for; nothing for an ill-formed tag or a language it
// does not know (whose numbers would silently come out in the root format).
std::optional<icu::Locale> localConhecido(const std::string& tag) {
  UErrorCode estado = U_ZERO_ERROR;
  icu::Locale local = icu::Locale::forLanguageTag(tag, estado);
  if (U_FAILURE(estado) || local.isBogus()) return std::nullopt;
  const std::string_view idioma = local.getLanguage();
  if (idioma.empty()) return std::nullopt;
  int32_t total = 0;
  const icu::Locale* disponiveis = icu::Locale::getAvailableLocales(total);
  for (int32_t i = 0; i < total; ++i) {
    if (idioma == disponiveis[i].getLanguage()) return local;
  }
  return std::nullopt;
}

icu::Locale localDe(const std::string& tag) {
  if (auto local = localConhecido(tag)) return *local;
  UErrorCode estado = U_ZERO_ERROR;
  return icu::Locale::forLanguageTag(kPadrao, estado);
}

std::string utf8(const icu::UnicodeString& texto) {
  std::string saida;
  texto.toUTF8String(saida);
  return saida;
}

std::string numero(const std::string& tag, double valor, int minimo, int maximo,
                   icu::DecimalFormat::ERoundingMode arredondamento) {
  UErrorCode estado = U_ZERO_ERROR;
  auto simbolos = std::make_unique<icu::DecimalFormatSymbols>(localDe(tag), estado);
  icu::DecimalFormat formato(icu::UnicodeString("0"), simbolos.release(), estado);
  if (U_FAILURE(estado)) return std::to_string(valor);
  formato.setGroupingUsed(false);
  formato.setMinimumFractionDigits(minimo);
  formato.setMaximumFractionDigits(maximo);
  formato.setRoundingMode(arredondamento);
  icu::UnicodeString saida;
  formato.format(valor, saida);
  return utf8(saida);
}

std::string momento(const std::string& tag, double segundosLocais, const char* padrao) {
  UErrorCode estado = U_ZERO_ERROR;
  icu::SimpleDateFormat formato(icu::UnicodeString(padrao), localDe(tag), estado);
  if (U_FAILURE(estado)) return {};
  formato.setTimeZone(*icu::TimeZone::getGMT());
  icu::UnicodeString saida;
  formato.format(std::floor(segundosLocais) * 1000.0, saida);
  return utf8(saida);
}

}  // namespace

FormatoRegional::FormatoRegional(std::string tag) : tag_(std::move(tag)) {}

std::string FormatoRegional::umaDecimal(double valor) const {
  return numero(tag_, valor, 1, 1, icu::DecimalFormat::kRoundHalfUp);
}

std::string FormatoRegional::ateDuasDecimais(double valor) const {
  return numero(tag_, valor, 0, 2, icu::DecimalFormat::kRoundHalfEven);
}

std::string FormatoRegional::duasDecimais(double valor) const {
  return numero(tag_, valor, 2, 2, icu::DecimalFormat::kRoundHalfUp);
}

std::string FormatoRegional::curto(double valor) const {
  std::array<char, 32> texto{};
  auto [fim, erro] = std::to_chars(texto.data(), texto.data() + texto.size(), valor);
  if (erro != std::errc{}) return "?";
  std::string saida(texto.data(), fim);
  auto ponto = saida.find('.');
  if (ponto == std::string::npos) return saida;
  UErrorCode estado = U_ZERO_ERROR;
  icu::DecimalFormatSymbols simbolos(localDe(tag_), estado);
  if (U_FAILURE(estado)) return saida;
  return saida.replace(
      ponto, 1, utf8(simbolos.getSymbol(icu::DecimalFormatSymbols::kDecimalSeparatorSymbol)));
}

bool FormatoRegional::conhecido(const std::string& tag) {
  return localConhecido(tag).has_value();
}

std::string FormatoRegional::dataHora(double segundosLocais) const {
  return momento(tag_, segundosLocais, "dd/MM/yyyy HH:mm");
}

std::string FormatoRegional::data(double segundosLocais) const {
  return momento(tag_, segundosLocais, "dd/MM/yyyy");
}

FormatoRegional::DiaMes::DiaMes(const FormatoRegional& formato) : padrao_("dd/MM") {
  UErrorCode estado = U_ZERO_ERROR;
  std::unique_ptr<icu::DateTimePatternGenerator> gerador(
      icu::DateTimePatternGenerator::createInstance(localDe(formato.tag()), estado));
  if (U_FAILURE(estado)) return;
  icu::UnicodeString padrao = gerador->getBestPattern(icu::UnicodeString("ddMM"), estado);
  if (U_SUCCESS(estado)) padrao_ = utf8(padrao);
}

std::string FormatoRegional::DiaMes::operator()(int dia, int mes) const {
  auto doisDigitos = [](int n) { return std::string{char('0' + n / 10 % 10), char('0' + n % 10)}; };
  std::string texto = padrao_;
  if (auto pos = texto.find("dd"); pos != std::string::npos)
    texto.replace(pos, 2, doisDigitos(dia));
  if (auto pos = texto.find("MM"); pos != std::string::npos)
    texto.replace(pos, 2, doisDigitos(mes));
  return texto;
}

double FormatoRegional::comoDecimal(float valor) {
  std::array<char, 32> texto{};
  auto [fim, erro] = std::to_chars(texto.data(), texto.data() + texto.size(), valor);
  double lido = valor;
  if (erro == std::errc{}) std::from_chars(texto.data(), fim, lido);
  return lido;
}
