/*
 * Reads stored values and dates as numbers, and converts between civil dates and seconds with
 * integer arithmetic, using no locale or time zone. valor() chooses a reader by the kind's
 * Escrita, while momento() checks fixed character positions and then the calendar. Text that does
 * not fit gives an empty optional. segundosLocais() and deSegundosLocais() undo each other for
 * whole minutes, both going through a count of days since 1970.
 */
#include "health/LeituraMedida.h"

#include <charconv>
#include <cmath>

#include "health/TipoDeMedida.h"

namespace {

// Empty text fails too, as do signs and spaces; this is what rejects a pair with one side missing.
bool digitos(std::string_view texto) {
  if (texto.empty()) return false;
  for (char c : texto)
    if (c < '0' || c > '9') return false;
  return true;
}

std::optional<int> inteiro(std::string_view texto) {
  // Nine digits are at most 999999999, which fits a 32-bit int, so from_chars cannot overflow
  // below.
  if (!digitos(texto) || texto.size() > 9) return std::nullopt;
  int valor = 0;
  std::from_chars(texto.data(), texto.data() + texto.size(), valor);
  return valor;
}

// Digits with at most one decimal separator, a comma or a dot, as any regional format writes a
// weight without grouping.
std::optional<double> decimal(std::string_view texto) {
  const auto separador = texto.find_first_of(",.");
  if (separador == std::string_view::npos) {
    auto valor = inteiro(texto);
    return valor ? std::optional<double>(*valor) : std::nullopt;
  }
  // A second separator ends up in the fraction and fails the digit check, so "1.234,5" is
  // rejected.
  auto inteira = inteiro(texto.substr(0, separador));
  auto fracao = texto.substr(separador + 1);
  if (!inteira || !digitos(fracao) || fracao.size() > 6) return std::nullopt;
  double escala = 1;
  for (std::size_t i = 0; i < fracao.size(); ++i)
    escala *= 10;
  // The scale comes from the fraction's length, which keeps leading zeros: "72,05" gives 72 +
  // 5/100. The six-digit limit above means inteiro cannot fail here.
  return *inteira + *inteiro(fracao) / escala;
}

bool dataPossivel(int ano, int mes, int dia) {
  static constexpr int kDias[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // The month is checked before it indexes kDias. February passes with 29 here, and the last line
  // then allows that day only in leap years: 2024 but not 2023.
  if (ano < 1900 || mes < 1 || mes > 12 || dia < 1 || dia > kDias[mes - 1]) return false;
  const bool bissexto = (ano % 4 == 0 && ano % 100 != 0) || ano % 400 == 0;
  return mes != 2 || dia <= 28 || bissexto;
}

// Days from 1970-01-01 to the civil date (proleptic Gregorian).
long long diasDesde1970(int ano, int mes, int dia) {
  // Years are counted from March, so the leap day falls at the end and January and February belong
  // to the year before.
  ano -= mes <= 2;
  const long long era = (ano >= 0 ? ano : ano - 399) / 400;
  const long long anoDaEra = ano - era * 400;
  // 153 is the length of five months from March. For 5 March 2026 this gives 4; with era 5 and
  // year 26 of it, diaDaEra is 9500 and the result 20517.
  const long long diaDoAno = (153 * (mes + (mes > 2 ? -3 : 9)) + 2) / 5 + dia - 1;
  const long long diaDaEra = anoDaEra * 365 + anoDaEra / 4 - anoDaEra / 100 + diaDoAno;
  return era * 146097 + diaDaEra - 719468;
}

template <class Numero>
std::optional<LeituraMedida::Valor> unico(std::optional<Numero> numero) {
  if (!numero) return std::nullopt;
  return LeituraMedida::Valor{static_cast<double>(*numero), std::nullopt};
}

std::optional<LeituraMedida::Valor> par(std::string_view medida) {
  const auto barra = medida.find('/');
  if (barra == std::string_view::npos) return std::nullopt;
  auto primeiro = inteiro(medida.substr(0, barra));
  // A second slash stays in this part and makes it fail.
  auto segundo = inteiro(medida.substr(barra + 1));
  if (!primeiro || !segundo) return std::nullopt;
  return LeituraMedida::Valor{static_cast<double>(*primeiro), static_cast<double>(*segundo)};
}

// The civil date of a count of days since 1970-01-01.
void dataDe(long long dias, LeituraMedida::Momento& m) {
  const long long z = dias + 719468;
  // Rounds down for negative counts too, so dates before 1970 work.
  const long long era = (z >= 0 ? z : z - 146096) / 146097;
  const long long diaDaEra = z - era * 146097;
  // Takes out the leap days before dividing by 365. Day 20517 has diaDaEra 9500, so (9500 - 6) /
  // 365 gives year 26, then day 4 of it: 5 March 2026.
  const long long anoDaEra =
      (diaDaEra - diaDaEra / 1460 + diaDaEra / 36524 - diaDaEra / 146096) / 365;
  const long long diaDoAno = diaDaEra - (365 * anoDaEra + anoDaEra / 4 - anoDaEra / 100);
  const long long mesDesdeMarco = (5 * diaDoAno + 2) / 153;
  m.dia = static_cast<int>(diaDoAno - (153 * mesDesdeMarco + 2) / 5 + 1);
  m.mes = static_cast<int>(mesDesdeMarco < 10 ? mesDesdeMarco + 3 : mesDesdeMarco - 9);
  // Needs m.mes already set: January and February get back the year that the March start took
  // away.
  m.ano = static_cast<int>(anoDaEra + era * 400 + (m.mes <= 2));
}

}  // namespace

std::optional<LeituraMedida::Valor> LeituraMedida::valor(Tipo tipo, std::string_view medida) {
  const TipoDeMedida* especie = TipoDeMedida::de(tipo);
  if (!especie) return std::nullopt;
  switch (especie->escrita) {
    case Escrita::Par:
      return par(medida);
    case Escrita::Decimal:
      return unico(decimal(medida));
    case Escrita::Inteiro:
      return unico(inteiro(medida));
  }
  return std::nullopt;
}

std::optional<LeituraMedida::Momento> LeituraMedida::momento(std::string_view datahora) {
  // The two allowed lengths keep the fixed positions read below within the text.
  if (datahora.size() != 10 && datahora.size() != 16) return std::nullopt;
  if (datahora[2] != '/' || datahora[5] != '/') return std::nullopt;
  Momento m;
  auto dia = inteiro(datahora.substr(0, 2));
  auto mes = inteiro(datahora.substr(3, 2));
  auto ano = inteiro(datahora.substr(6, 4));
  if (!dia || !mes || !ano || !dataPossivel(*ano, *mes, *dia)) return std::nullopt;
  m = {*ano, *mes, *dia, 0, 0, false};
  if (datahora.size() == 10) return m;
  if (datahora[10] != ' ' || datahora[13] != ':') return std::nullopt;
  auto hora = inteiro(datahora.substr(11, 2));
  auto minuto = inteiro(datahora.substr(14, 2));
  if (!hora || !minuto || *hora > 23 || *minuto > 59) return std::nullopt;
  m.hora = *hora;
  m.minuto = *minuto;
  m.temHora = true;
  return m;
}

double LeituraMedida::segundosLocais(const Momento& m) {
  // 05/03/2026 14:07 is 20517 days plus 50820 s, or 1772719620.
  return static_cast<double>(diasDesde1970(m.ano, m.mes, m.dia)) * 86400.0 + m.hora * 3600.0 +
         m.minuto * 60.0;
}

LeituraMedida::Momento LeituraMedida::deSegundosLocais(double segundos) {
  const auto inteiros = static_cast<long long>(std::floor(segundos));
  // Rounds down so that resto is never negative: -1 s gives day -1 and 86399 s, which is 23:59 on
  // 31/12/1969.
  const long long dias = inteiros >= 0 ? inteiros / 86400 : (inteiros - 86399) / 86400;
  const long long resto = inteiros - dias * 86400;
  Momento m;
  dataDe(dias, m);
  m.hora = static_cast<int>(resto / 3600);
  m.minuto = static_cast<int>(resto % 3600 / 60);
  // Set even at midnight, so a date read without a time comes back with temHora true.
  m.temHora = true;
  return m;
}
