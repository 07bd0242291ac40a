#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

// The triage topics served to the app, loaded once from content/topics/<id>.json.
//
// Each file holds one topic: its id, its title, search keywords and a yes/no tree whose
// nodes are addressed by answer path, "null" for the opening step and then one "1" (yes) or
// "0" (no) per answer, oldest first:
//
//   TopicCatalog catalog = TopicCatalog::load("content/topics");
//   for (const Topic* t : catalog.search("dor de cabeça")) ...
//   const Step* s = catalog.topic("2")->step("10");
//
// Loading throws std::runtime_error naming the file when the content is malformed, so a
// broken tree is found at start-up rather than halfway through a conversation.
struct Step {
  std::string texto;
  bool fim = false;
};

struct Topic {
  int id = 0;
  std::string titulo;
  // The title and every keyword, folded into words, for matching.
  std::vector<std::vector<std::string>> phrases;
  // Answer path -> step; the opening step is under "null".
  std::map<std::string, Step, std::less<>> steps;

  const Step* step(std::string_view path) const;
};

class TopicCatalog {
 public:
  static TopicCatalog load(const std::filesystem::path& topicsDir);

  // Topics in ascending id order whose title or a keyword occurs in the text as whole words,
  // or that contain the whole text; letters are compared without case and accents.
  std::vector<const Topic*> search(std::string_view text) const;

  // Looks a topic up by its decimal id exactly as written (no sign, no leading zeros).
  const Topic* topic(std::string_view idText) const;

  const std::map<int, Topic>& topics() const { return topics_; }

  // Lower-case words of the text, accents removed, split at anything that is not a letter or
  // a digit.
  static std::vector<std::string> foldWords(std::string_view text);

 private:
  std::map<int, Topic> topics_;
};
