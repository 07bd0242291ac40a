#include "platform/engine/ControlCharacters.h"

#include <cstdio>
#include <optional>

namespace engine {

namespace {

// One step through UTF-8: a well-formed character, or a single byte that does not start one.
struct Step {
  std::size_t length = 1;
  std::optional<char32_t> character;
};

bool continuation(unsigned char byte) {
  return (byte & 0xC0) == 0x80;
}

Step next(std::string_view text, std::size_t at) {
  const auto lead = static_cast<unsigned char>(text[at]);
  if (lead < 0x80) return {1, lead};
  // The sequence's length, the lead's bits of the value, and the least value of that length.
  std::size_t length = 4;
  char32_t value = lead & 0x07;
  char32_t lowest = 0x10000;
  if ((lead & 0xE0) == 0xC0) {
    length = 2;
    value = lead & 0x1F;
    lowest = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3;
    value = lead & 0x0F;
    lowest = 0x800;
  } else if ((lead & 0xF8) != 0xF0) {
    return {};
  }
  if (at + length > text.size()) return {};
  for (std::size_t i = 1; i < length; ++i) {
    const auto byte = static_cast<unsigned char>(text[at + i]);
    if (!continuation(byte)) return {};
    value = (value << 6) | (byte & 0x3F);
  }
  // Overlong forms, surrogates and values past Unicode's end are not characters.
  if (value < lowest || (value >= 0xD800 && value <= 0xDFFF) || value > 0x10FFFF) return {};
  return {length, value};
}

bool control(char32_t c) {
  return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x061C || c == 0x200E || c == 0x200F ||
         (c >= 0x2028 && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

// How a log line writes a byte that is not UTF-8, and a control character.
std::string escapedByte(unsigned char byte) {
  char out[8];
  std::snprintf(out, sizeof out, "\\x%02X", static_cast<unsigned>(byte));
  return out;
}

std::string escaped(char32_t c) {
  switch (c) {
    case '\n':
      return "\\n";
    case '\t':
      return "\\t";
    case '\r':
      return "\\r";
    default:
      break;
  }
  if (c < 0x80) return escapedByte(static_cast<unsigned char>(c));
  char out[16];
  std::snprintf(out, sizeof out, "\\u%04X", static_cast<unsigned>(c));
  return out;
}

}  // namespace

std::string escapeControlCharacters(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
    const Step step = next(text, at);
    if (!step.character) {
      out += escapedByte(static_cast<unsigned char>(text[at]));
    } else if (control(*step.character)) {
      out += escaped(*step.character);
    } else {
      out.append(text.substr(at, step.length));
    }
    at += step.length;
  }
  return out;
}

std::string withoutControlCharacters(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
    const Step step = next(text, at);
    if (step.character && !control(*step.character)) out.append(text.substr(at, step.length));
    at += step.length;
  }
  return out;
}

}  // namespace engine
