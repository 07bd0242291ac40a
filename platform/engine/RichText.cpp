#include "platform/engine/RichText.h"

#include <charconv>
#include <map>

#include "platform/engine/NumberText.h"

namespace engine {

namespace {

struct Style {
  bool bold = false;
  bool italic = false;
  std::optional<Color> color;
  std::optional<float> size;
};

std::optional<Color> namedColor(std::string_view name) {
  static const std::map<std::string_view, Color> kNames{{"black", {0, 0, 0, 1}},
                                                        {"white", {1, 1, 1, 1}},
                                                        {"red", {1, 0, 0, 1}},
                                                        {"green", {0, 0.5f, 0, 1}},
                                                        {"blue", {0, 0, 1, 1}},
                                                        {"yellow", {1, 0.92f, 0.016f, 1}},
                                                        {"orange", {1, 0.65f, 0, 1}},
                                                        {"grey", {0.5f, 0.5f, 0.5f, 1}},
                                                        {"gray", {0.5f, 0.5f, 0.5f, 1}},
                                                        {"purple", {0.5f, 0, 0.5f, 1}},
                                                        {"brown", {0.65f, 0.16f, 0.16f, 1}}};
  auto it = kNames.find(name);
  if (it == kNames.end()) return std::nullopt;
  return it->second;
}

std::optional<Color> parseColor(std::string_view value) {
  if (!value.empty() && value.front() == '"' && value.back() == '"' && value.size() >= 2) {
    value = value.substr(1, value.size() - 2);
  }
  if (value.empty() || value.front() != '#') return namedColor(value);
  value.remove_prefix(1);
  if (value.size() != 6 && value.size() != 8) return std::nullopt;
  unsigned channels[4] = {0, 0, 0, 255};
  for (std::size_t i = 0; i < value.size() / 2; ++i) {
    auto part = value.substr(i * 2, 2);
    auto [end, error] = std::from_chars(part.data(), part.data() + 2, channels[i], 16);
    if (error != std::errc() || end != part.data() + 2) return std::nullopt;
  }
  return Color{channels[0] / 255.0f, channels[1] / 255.0f, channels[2] / 255.0f,
               channels[3] / 255.0f};
}

std::optional<float> parseSize(std::string_view value) {
  auto size = parseNumber<float>(value);
  if (!size || *size <= 0) return std::nullopt;
  return size;
}

// Applies a tag to the style stack; false when the text between < and > is not markup.
bool applyTag(std::string_view tag, std::vector<Style>& stack) {
  const bool closing = !tag.empty() && tag.front() == '/';
  if (closing) {
    tag.remove_prefix(1);
    const bool known = tag == "b" || tag == "i" || tag == "color" || tag == "size";
    if (!known) return false;
    if (stack.size() > 1) stack.pop_back();
    return true;
  }
  Style next = stack.back();
  auto equals = tag.find('=');
  std::string_view name = tag.substr(0, equals);
  std::string_view value = equals == std::string_view::npos ? "" : tag.substr(equals + 1);
  if (name == "b" && value.empty()) {
    next.bold = true;
  } else if (name == "i" && value.empty()) {
    next.italic = true;
  } else if (name == "color") {
    auto color = parseColor(value);
    if (!color) return false;
    next.color = color;
  } else if (name == "size") {
    auto size = parseSize(value);
    if (!size) return false;
    next.size = size;
  } else {
    return false;
  }
  stack.push_back(next);
  return true;
}

}  // namespace

std::vector<TextRun> parseRichText(std::string_view text, bool rich) {
  std::vector<TextRun> runs;
  std::vector<Style> stack{Style{}};
  auto append = [&](std::string_view piece) {
    if (piece.empty()) return;
    const Style& s = stack.back();
    if (!runs.empty() && runs.back().bold == s.bold && runs.back().italic == s.italic &&
        runs.back().color == s.color && runs.back().size == s.size) {
      runs.back().text += piece;
      return;
    }
    runs.push_back({std::string(piece), s.bold, s.italic, s.color, s.size});
  };
  std::size_t i = 0;
  while (i < text.size()) {
    auto open = rich ? text.find('<', i) : std::string_view::npos;
    if (open == std::string_view::npos) {
      append(text.substr(i));
      break;
    }
    append(text.substr(i, open - i));
    auto close = text.find('>', open);
    if (close == std::string_view::npos ||
        !applyTag(text.substr(open + 1, close - open - 1), stack)) {
      append(text.substr(open, 1));
      i = open + 1;
      continue;
    }
    i = close + 1;
  }
  return runs;
}

}  // namespace engine
