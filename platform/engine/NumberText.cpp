#include "platform/engine/NumberText.h"

#include <array>
#include <charconv>

namespace engine {

namespace {

template <typename T>
std::string shortest(T value) {
  // Enough for the longest shortest form of a double: "-2.2250738585072014e-308".
  std::array<char, 32> text{};
  auto [end, error] = std::to_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc{} ? std::string(text.data(), end) : std::string();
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
  T value{};
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  return value;
}

template std::optional<float> parseNumber<float>(std::string_view text);
template std::optional<double> parseNumber<double>(std::string_view text);

}  // namespace engine
