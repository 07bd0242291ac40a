#include "platform/engine/NumberText.h"

#include <locale.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace engine {

namespace {

// The C locale, whatever the process's own: a dot is the decimal point in every text of ours.
locale_t cLocale() {
  static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
  return locale;
}

// printf's decimal point is the calling thread's locale's: the C locale's while one lives.
class InCLocale {
 public:
  InCLocale() : previous_(uselocale(cLocale())) {}
  ~InCLocale() { uselocale(previous_); }
  InCLocale(const InCLocale&) = delete;
  InCLocale& operator=(const InCLocale&) = delete;

 private:
  locale_t previous_;
};

template <typename T>
T readBack(const char* text, char** end) {
  if constexpr (std::is_same_v<T, float>) {
    return strtof_l(text, end, cLocale());
  } else {
    return strtod_l(text, end, cLocale());
  }
}

// A finite value's significant digits and the power of ten of the first: "1.25e+02" is
// {false, "125", 2}.
struct Decimal {
  bool negative = false;
  std::string digits;
  int exponent = 0;
};

Decimal rounded(double value, int digits) {
  char text[40];
  {
    const InCLocale c;
    std::snprintf(text, sizeof text, "%.*e", digits - 1, value);
  }
  const std::string_view printed(text);
  Decimal decimal;
  decimal.negative = printed.front() == '-';
  const std::size_t e = printed.find('e');
  for (const char c : printed.substr(0, e)) {
    if (std::isdigit(static_cast<unsigned char>(c))) decimal.digits += c;
  }
  decimal.exponent = std::atoi(text + e + 1);
  return decimal;
}

// The next decimal of as many digits away from zero: "999" at 2 gives "100" at 3.
Decimal nextUp(Decimal decimal) {
  std::size_t at = decimal.digits.size();
  while (at > 0 && decimal.digits[at - 1] == '9')
    decimal.digits[--at] = '0';
  if (at > 0) {
    ++decimal.digits[at - 1];
    return decimal;
  }
  decimal.digits.insert(decimal.digits.begin(), '1');
  decimal.digits.pop_back();
  ++decimal.exponent;
  return decimal;
}

std::string scientific(const Decimal& decimal) {
  std::string text = decimal.negative ? "-" : "";
  text += decimal.digits.front();
  if (decimal.digits.size() > 1) text += "." + decimal.digits.substr(1);
  char exponent[8];
  std::snprintf(exponent, sizeof exponent, "e%+03d", decimal.exponent);
  return text + exponent;
}

// The fewest significant digits that read back as the value: the value rounded to one digit,
// two and so on. Where the value is a power of two, the numbers that read back as it reach
// twice as far above it as below, so the decimal just above the rounded one may do instead.
// (A float prints through its double: each rounding is of the same exact value.)
template <typename T>
Decimal shortestDigits(T value) {
  for (int digits = 1; digits < std::numeric_limits<T>::max_digits10; ++digits) {
    const Decimal near = rounded(value, digits);
    if (readBack<T>(scientific(near).c_str(), nullptr) == value) return near;
    const Decimal above = nextUp(near);
    if (readBack<T>(scientific(above).c_str(), nullptr) == value) return above;
  }
  return rounded(value, std::numeric_limits<T>::max_digits10);
}

// The shortest text of the value, its digits plain or with an exponent, whichever is shorter;
// plain when both are as long. A whole number plain is written exactly, all its digits.
template <typename T>
std::string shortest(T value) {
  if (std::isnan(value)) return std::signbit(value) ? "-nan" : "nan";
  if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
  const Decimal decimal = shortestDigits(value);
  const std::string withExponent = scientific(decimal);
  const std::string& digits = decimal.digits;
  const int count = static_cast<int>(digits.size());
  std::string plain = decimal.negative ? "-" : "";
  if (decimal.exponent < 0) {
    plain += "0." + std::string(static_cast<std::size_t>(-decimal.exponent - 1), '0') + digits;
  } else if (decimal.exponent + 1 >= count) {
    char whole[400];
    const InCLocale c;
    std::snprintf(whole, sizeof whole, "%.0f", static_cast<double>(value));
    plain = whole;
  } else {
    const auto point = static_cast<std::size_t>(decimal.exponent + 1);
    plain += digits.substr(0, point) + "." + digits.substr(point);
  }
  return plain.size() <= withExponent.size() ? plain : withExponent;
}

bool lowerCaseIs(std::string_view text, std::string_view word) {
  return std::equal(text.begin(), text.end(), word.begin(), word.end(), [](char a, char b) {
    return std::tolower(static_cast<unsigned char>(a)) == b;
  });
}

std::size_t digitsFrom(std::string_view text, std::size_t at) {
  std::size_t end = at;
  while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end])))
    ++end;
  return end - at;
}

// Whether the text is, whole, a number in the one form: [-]digits[.digits][e[+-]digits] (digits
// on at least one side of the dot), or [-]inf, infinity or nan in any case.
bool spellsNumber(std::string_view text) {
  if (!text.empty() && text.front() == '-') text.remove_prefix(1);
  if (lowerCaseIs(text, "inf") || lowerCaseIs(text, "infinity") || lowerCaseIs(text, "nan")) {
    return true;
  }
  std::size_t at = digitsFrom(text, 0);
  std::size_t mantissa = at;
  if (at < text.size() && text[at] == '.') {
    const std::size_t fraction = digitsFrom(text, at + 1);
    mantissa += fraction;
    at += 1 + fraction;
  }
  if (mantissa == 0) return false;
  if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
    ++at;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
    const std::size_t exponent = digitsFrom(text, at);
    if (exponent == 0) return false;
    at += exponent;
  }
  return at == text.size();
}

}  // namespace

std::string formatNumber(double value) {
  return shortest(value);
}

std::string formatNumber(float value) {
  return shortest(value);
}

template <typename T>
std::optional<T> parseNumber(std::string_view text) {
  if (!spellsNumber(text)) return std::nullopt;
  const std::string whole(text);
  errno = 0;
  const T value = readBack<T>(whole.c_str(), nullptr);
  // Out of range both ways: past the largest finite value, or so small that it reads as zero.
  // A number in the subnormal range reads as that number.
  if (errno == ERANGE && (value == 0 || std::isinf(value))) return std::nullopt;
  return value;
}

template std::optional<float> parseNumber<float>(std::string_view text);
template std::optional<double> parseNumber<double>(std::string_view text);

}  // namespace engine
