#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace engine {

// Floating-point numbers to and from text, always with a dot and in the shortest form that
// reads back as the same value, plain or with an exponent, whichever is shorter ("0.1",
// "1e+22", "-0", "inf"), whatever the process's locale. Every such conversion goes through these
// two, on the C library's printf and strtod, so that the same text comes out of every build,
// also of one whose standard library has no floating-point to_chars/from_chars.
//
//   formatNumber(72.45f);               // "72.45"
//   parseNumber<double>("72.45");       // 72.45
//   parseNumber<float>("72,45");        // nothing: the whole text must be the number
std::string formatNumber(double value);
std::string formatNumber(float value);

// The number the whole text spells: an optional minus, digits with an optional dot and
// exponent, or "inf"/"nan"; no plus sign, no spaces, no hexadecimal. Nothing for any other text
// or for one outside the type's range.
template <typename T>
std::optional<T> parseNumber(std::string_view text);

extern template std::optional<float> parseNumber<float>(std::string_view text);
extern template std::optional<double> parseNumber<double>(std::string_view text);

}  // namespace engine
