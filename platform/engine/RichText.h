#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Math.h"

namespace engine {

// A stretch of text in one style.
struct TextRun {
  std::string text;
  bool bold = false;
  bool italic = false;
  std::optional<Color> color;
  // In the label's font units, as <size=N> gives it.
  std::optional<float> size;
};

// Splits a rich-text label's text into runs by its markup: <b>, <i>, <color=#RRGGBB[AA]> or
// <color=name>, <size=N> and their closing tags, nested. Anything else that looks like a tag is
// kept as text, as is all of it when the label is not rich.
//
//   parseRichText("<b>Peso</b> 72 kg")  // {"Peso", bold}, {" 72 kg"}
std::vector<TextRun> parseRichText(std::string_view text, bool rich);

}  // namespace engine
