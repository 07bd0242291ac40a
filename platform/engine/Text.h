#pragma once

#include <string_view>

namespace engine {

// The UTF-8 text without the white space at either end: every Unicode white space counts
// (tabs, line breaks, the no-break space U+00A0, the ideographic space U+3000, ...), so text
// pasted from elsewhere compares as it reads. Bytes that are not valid UTF-8 are kept.
std::string_view trimmed(std::string_view utf8);

}  // namespace engine
