#include "TopicCatalog.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <stdexcept>

namespace {

using nlohmann::json;

constexpr int kMaxDepth = 32;

[[noreturn]] void fail(const std::filesystem::path& file, const std::string& what) {
  throw std::runtime_error(file.string() + ": " + what);
}

// Base letter of a two-byte UTF-8 letter from the Latin-1 block (lead byte 0xC3), or 0.
char foldLatin1(unsigned char trail) {
  // "àáâãäå" and "ÀÁÂÃÄÅ" differ by 0x20 in the trail byte; fold to the upper-case row.
  if (trail >= 0xA0) {
    trail -= 0x20;
  }
  if (trail >= 0x80 && trail <= 0x85) return 'a';
  if (trail == 0x87) return 'c';
  if (trail >= 0x88 && trail <= 0x8B) return 'e';
  if (trail >= 0x8C && trail <= 0x8F) return 'i';
  if (trail == 0x91) return 'n';
  if (trail >= 0x92 && trail <= 0x96) return 'o';
  if (trail >= 0x99 && trail <= 0x9C) return 'u';
  if (trail == 0x9D) return 'y';
  return 0;
}

bool containsRun(const std::vector<std::string>& haystack, const std::vector<std::string>& run) {
  if (run.empty()) {
    return false;
  }
  return std::search(haystack.begin(), haystack.end(), run.begin(), run.end()) != haystack.end();
}

json readJson(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    fail(file, "cannot be read");
  }
  try {
    return json::parse(in);
  } catch (const json::parse_error& e) {
    fail(file, e.what());
  }
}

const json& member(const std::filesystem::path& file, const json& object, const char* key) {
  auto it = object.find(key);
  if (it == object.end()) {
    fail(file, std::string("missing \"") + key + "\"");
  }
  return *it;
}

std::string nonEmptyText(const std::filesystem::path& file, const json& object, const char* key) {
  const json& value = member(file, object, key);
  if (!value.is_string() || value.get_ref<const std::string&>().empty()) {
    fail(file, std::string("\"") + key + "\" must be a non-empty text");
  }
  return value.get<std::string>();
}

void addSteps(const std::filesystem::path& file, const json& node, const std::string& path,
              Topic& topic) {
  const std::string key = path.empty() ? "null" : path;
  if (!node.is_object()) {
    fail(file, "step " + key + " must be an object");
  }
  if (path.size() > kMaxDepth) {
    fail(file, "tree deeper than " + std::to_string(kMaxDepth) + " answers");
  }
  const bool hasYes = node.contains("sim");
  if (hasYes != node.contains("nao")) {
    fail(file, "step " + key + " needs both \"sim\" and \"nao\", or neither");
  }
  topic.steps[key] = Step{nonEmptyText(file, node, "texto"), !hasYes};
  if (hasYes) {
    addSteps(file, node.at("sim"), path + "1", topic);
    addSteps(file, node.at("nao"), path + "0", topic);
  }
}

std::vector<std::vector<std::string>> phrasesOf(const std::filesystem::path& file, const json& doc,
                                                const std::string& titulo) {
  std::vector<std::vector<std::string>> phrases{TopicCatalog::foldWords(titulo)};
  const json& keywords = member(file, doc, "palavrasChave");
  if (!keywords.is_array()) {
    fail(file, "\"palavrasChave\" must be a list of texts");
  }
  for (const json& k : keywords) {
    if (!k.is_string()) {
      fail(file, "\"palavrasChave\" must be a list of texts");
    }
    auto words = TopicCatalog::foldWords(k.get_ref<const std::string&>());
    if (!words.empty()) {
      phrases.push_back(std::move(words));
    }
  }
  return phrases;
}

Topic loadTopic(const std::filesystem::path& file) {
  const json doc = readJson(file);
  if (!doc.is_object()) {
    fail(file, "must hold one object");
  }
  const json& id = member(file, doc, "id");
  if (!id.is_number_integer() || id.get<long long>() < 1 ||
      id.get<long long>() > std::numeric_limits<int>::max()) {
    fail(file, "\"id\" must be a positive 32-bit integer");
  }
  Topic topic;
  topic.id = id.get<int>();
  if (file.stem() != std::to_string(topic.id)) {
    fail(file, "must be named after its id, " + std::to_string(topic.id) + ".json");
  }
  topic.titulo = nonEmptyText(file, doc, "titulo");
  topic.phrases = phrasesOf(file, doc, topic.titulo);
  addSteps(file, member(file, doc, "inicio"), "", topic);
  return topic;
}

}  // namespace

const Step* Topic::step(std::string_view path) const {
  auto it = steps.find(path);
  return it == steps.end() ? nullptr : &it->second;
}

TopicCatalog TopicCatalog::load(const std::filesystem::path& topicsDir) {
  TopicCatalog catalog;
  std::error_code ec;
  std::filesystem::directory_iterator dir(topicsDir, ec);
  if (ec) {
    fail(topicsDir, ec.message());
  }
  for (const auto& entry : dir) {
    if (!entry.is_regular_file() || entry.path().extension() != ".json") {
      continue;
    }
    Topic topic = loadTopic(entry.path());
    const int id = topic.id;
    catalog.topics_.emplace(id, std::move(topic));
  }
  return catalog;
}

std::vector<const Topic*> TopicCatalog::search(std::string_view text) const {
  const std::vector<std::string> query = foldWords(text);
  std::vector<const Topic*> found;
  if (query.empty()) {
    return found;
  }
  for (const auto& [id, topic] : topics_) {
    const bool hit = std::any_of(topic.phrases.begin(), topic.phrases.end(), [&](const auto& p) {
      return containsRun(query, p) || containsRun(p, query);
    });
    if (hit) {
      found.push_back(&topic);
    }
  }
  return found;
}

const Topic* TopicCatalog::topic(std::string_view idText) const {
  int id = 0;
  const char* end = idText.data() + idText.size();
  auto [ptr, ec] = std::from_chars(idText.data(), end, id);
  if (ec != std::errc() || ptr != end || std::to_string(id) != idText) {
    return nullptr;
  }
  auto it = topics_.find(id);
  return it == topics_.end() ? nullptr : &it->second;
}

std::vector<std::string> TopicCatalog::foldWords(std::string_view text) {
  std::vector<std::string> words;
  std::string word;
  auto endWord = [&] {
    if (!word.empty()) {
      words.push_back(std::move(word));
      word.clear();
    }
  };
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) {
      if (std::isalnum(c)) {
        word += static_cast<char>(std::tolower(c));
      } else {
        endWord();
      }
      continue;
    }
    if (c == 0xC2 && i + 1 < text.size()) {
      // U+0080..U+00BF: no-break space, quotes and other signs, never letters of a word.
      endWord();
      ++i;
      continue;
    }
    const char base = (c == 0xC3 && i + 1 < text.size())
                          ? foldLatin1(static_cast<unsigned char>(text[i + 1]))
                          : 0;
    if (base != 0) {
      word += base;
      ++i;
    } else {
      // Letters outside the Portuguese alphabet stay as they are, byte for byte.
      word += static_cast<char>(c);
    }
  }
  endWord();
  return words;
}
