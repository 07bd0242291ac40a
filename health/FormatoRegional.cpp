/*
 * Turns numbers and local times into text by passing a language tag, a digit range and a rounding
 * rule to engine::RegionalFormat. The tag is settled once, in the constructor, and the formatting
 * methods use that settled tag rather than the one asked for. DiaMes copies its pattern out at
 * construction and then works without the formatter.
 */
#include "health/FormatoRegional.h"

#include "platform/engine/NumberText.h"

namespace {

using Halves = engine::RegionalFormat::Halves;

constexpr const char* kPadrao = "pt-BR";

}  // namespace

// The regional table is held by reference and must outlive this object. usado_ reads tag_ and
// regional_, so it has to stay declared after both.
FormatoRegional::FormatoRegional(std::string tag, const engine::RegionalFormat& regional)
    : tag_(std::move(tag)),
      regional_(regional),
      usado_(regional.knows(tag_) ? tag_ : std::string(kPadrao)) {}

std::string FormatoRegional::umaDecimal(double valor) const {
  return regional_.number(usado_, valor, 1, 1, Halves::AwayFromZero);
}

// An exact half goes to the even digit: 0.125 gives "0,12" under pt-BR, where duasDecimais gives
// "0,13".
std::string FormatoRegional::ateDuasDecimais(double valor) const {
  return regional_.number(usado_, valor, 0, 2, Halves::ToEven);
}

std::string FormatoRegional::duasDecimais(double valor) const {
  return regional_.number(usado_, valor, 2, 2, Halves::AwayFromZero);
}

// Only the dot is swapped, so a whole number, which has none, comes back unchanged.
std::string FormatoRegional::curto(double valor) const {
  std::string saida = engine::formatNumber(valor);
  auto ponto = saida.find('.');
  if (ponto == std::string::npos) return saida;
  return saida.replace(ponto, 1, regional_.decimalSign(usado_));
}

// Asks the system table, even when an instance was built with another one.
bool FormatoRegional::conhecido(const std::string& tag) {
  return engine::RegionalFormat::system().knows(tag);
}

std::string FormatoRegional::dataHora(double segundosLocais) const {
  return regional_.date(usado_, segundosLocais, "dd/MM/yyyy HH:mm");
}

std::string FormatoRegional::data(double segundosLocais) const {
  return regional_.date(usado_, segundosLocais, "dd/MM/yyyy");
}

FormatoRegional::DiaMes::DiaMes(const FormatoRegional& formato)
    : padrao_(formato.regional_.patternFor(formato.usado_, "ddMM")) {
  if (padrao_.empty()) padrao_ = "dd/MM";
}

// Each field is found by search, so the pattern decides the order: day 5, month 3 in "MM/dd" gives
// "03/05". A field the pattern lacks is left out.
std::string FormatoRegional::DiaMes::operator()(int dia, int mes) const {
  auto doisDigitos = [](int n) { return std::string{char('0' + n / 10 % 10), char('0' + n % 10)}; };
  std::string texto = padrao_;
  if (auto pos = texto.find("dd"); pos != std::string::npos)
    texto.replace(pos, 2, doisDigitos(dia));
  if (auto pos = texto.find("MM"); pos != std::string::npos)
    texto.replace(pos, 2, doisDigitos(mes));
  return texto;
}

// Goes through the float's decimal text, since widening it directly would keep its binary error;
// that direct widening is only the fallback when parsing fails.
double FormatoRegional::comoDecimal(float valor) {
  return engine::parseNumber<double>(engine::formatNumber(valor)).value_or(valor);
}
