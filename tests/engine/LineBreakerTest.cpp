#include "platform/engine/LineBreaker.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

engine::TextRun run(std::string text, bool bold = false) {
  engine::TextRun out;
  out.text = std::move(text);
  out.bold = bold;
  return out;
}

// The words as text: their pieces, then "|" and their spaces, then "¶" where a "\n" follows.
std::vector<std::string> wordsOf(const std::vector<engine::TextRun>& runs) {
  std::vector<std::string> out;
  for (const auto& word : engine::LineBreaker::words(runs)) {
    std::string text;
    for (const auto& piece : word.pieces)
      text += piece.text;
    text += "|";
    for (const auto& space : word.spaces)
      text += space.text;
    if (word.breakAfter) text += "\u00B6";
    out.push_back(text);
  }
  return out;
}

TEST(LineBreaker, WordsEndWhereTheLineRulesAllow) {
  using Words = std::vector<std::string>;
  struct Case {
    std::string text;
    Words words;
  };
  const std::vector<Case> cases = {
      {"", {"|"}},
      {"um  dois", {"um|  ", "dois|"}},
      {"pré-natal", {"pré-|", "natal|"}},
      {"a\n\nb", {"a|\u00B6", "|\u00B6", "b|"}},
      {"fim \n", {"fim| \u00B6"}},
      {" antes", {"| ", "antes|"}},
      {"Olá !", {"Olá !|"}},
      {"12/05/2026 10,5", {"12/05/2026| ", "10,5|"}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(wordsOf({run(c.text)}), c.words) << c.text;
}

TEST(LineBreaker, AWordCanSpanRunsAndItsSpacesKeepTheirs) {
  const std::vector<engine::TextRun> runs = {run("ne", true), run("gr"), run("ito ", true),
                                             run(" x")};
  const auto words = engine::LineBreaker::words(runs);
  ASSERT_EQ(words.size(), 2u);
  ASSERT_EQ(words[0].pieces.size(), 3u);
  EXPECT_EQ(words[0].pieces[2].run, 2u);
  EXPECT_EQ(words[0].pieces[2].text, "ito");
  ASSERT_EQ(words[0].spaces.size(), 2u);
  EXPECT_EQ(words[0].spaces[0].run, 2u);
  EXPECT_EQ(words[0].spaces[1].run, 3u);
  ASSERT_EQ(words[1].pieces.size(), 1u);
  EXPECT_EQ(words[1].pieces[0].text, "x");
}

// Glyphs 10 wide, spaces 5: where each glyph lands, as "line:x".
std::vector<std::string> flow(float maxWidth, const std::vector<std::pair<int, bool>>& words) {
  engine::LineBreaker breaker(maxWidth);
  std::vector<std::string> placed;
  for (auto [glyphs, breakAfter] : words) {
    breaker.beginWord(10.0f * static_cast<float>(glyphs));
    for (int g = 0; g < glyphs; ++g) {
      const float x = breaker.place(10);
      placed.push_back(std::to_string(breaker.line()) + ":" + std::to_string(static_cast<int>(x)));
    }
    breaker.endWord(5, breakAfter);
  }
  return placed;
}

TEST(LineBreaker, WordsGoOnALineWhileTheyFitAndALongOneIsCut) {
  using Placed = std::vector<std::string>;
  EXPECT_EQ(flow(35, {{2, false}, {1, false}}), (Placed{"0:0", "0:10", "0:25"}))
      << "the space counts, the end of the word exactly at the edge fits";
  EXPECT_EQ(flow(34, {{2, false}, {1, false}}), (Placed{"0:0", "0:10", "1:0"}));
  EXPECT_EQ(flow(25, {{1, false}, {4, false}}), (Placed{"0:0", "1:0", "1:10", "2:0", "2:10"}))
      << "a word wider than a line starts its own and is cut where it reaches the edge";
  EXPECT_EQ(flow(5, {{2, false}}), (Placed{"0:0", "1:0"})) << "one glyph a line at least";
  EXPECT_EQ(flow(0, {{3, false}, {3, true}, {1, false}}),
            (Placed{"0:0", "0:10", "0:20", "0:35", "0:45", "0:55", "1:0"}))
      << "no width: only at a line break";
}

TEST(LineBreaker, EveryLineIsAsWideAsWhereItsLastGlyphEnds) {
  engine::LineBreaker breaker(30);
  for (int word = 0; word < 3; ++word) {
    breaker.beginWord(20);
    breaker.place(10);
    breaker.place(10);
    breaker.endWord(5, false);
  }
  EXPECT_EQ(breaker.lineWidths(), (std::vector<float>{20, 20, 20}));
}

}  // namespace
