#pragma once

#include <string>
#include <string_view>

namespace engine {

// Characters that steer a terminal or the direction of text instead of showing something: the
// C0 and C1 controls and DEL (ESC, CR, BEL, ...), the bidirectional marks, embeddings, overrides
// and isolates (U+202E, ...), the line and paragraph separators, and any byte that is not part of
// well-formed UTF-8. Text from outside (a service's transcript or error) may carry them.

// The text with each of them written out: a line break, a tab and a carriage return as "\n",
// "\t" and "\r", another byte as "\x1B", a character as "\u202E"; everything else as it was.
// What a log line is made of.
std::string escapeControlCharacters(std::string_view text);

// The text without any of them: what a label shows of text from outside.
std::string withoutControlCharacters(std::string_view text);

}  // namespace engine
