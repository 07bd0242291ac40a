#pragma once

#include <cstddef>
#include <span>
#include <string_view>
#include <vector>

#include "platform/engine/RichText.h"

namespace engine {

// Lines of styled text, as every measurer and the renderer break them: a line may end where
// the line rules of Unicode allow (after spaces, after a hyphen, ...) and must end after "\n";
// words go on a line while they fit, and a word wider than a whole line is cut between its
// glyphs. Whoever measures splits the text into words, gives the breaker the advance of each
// glyph in order and learns which line it lands on and where.
//
//   LineBreaker flow(120);
//   for (const auto& word : LineBreaker::words(runs)) {
//     flow.beginWord(widthOf(word));
//     for (float advance : glyphsOf(word)) draw(flow.line(), flow.place(advance));
//     flow.endWord(widthOfSpacesAfter(word), word.breakAfter);
//   }
class LineBreaker {
 public:
  // A part of a word in one run: a view into that run's text.
  struct Piece {
    std::size_t run;
    std::string_view text;
  };
  // What lies between two places where a line may end, without the spaces that end it.
  struct Word {
    std::vector<Piece> pieces;
    // The spaces that follow it, each in its run.
    std::vector<Piece> spaces;
    // A "\n" follows.
    bool breakAfter = false;
  };
  // The words of the runs' text, in order; a text without a word (empty, or spaces alone)
  // gives one.
  static std::vector<Word> words(std::span<const TextRun> runs);

  // maxWidth 0: lines end only at "\n".
  explicit LineBreaker(float maxWidth) : limit_(maxWidth) {}

  // Starts a word this wide on a new line when it does not fit on this one.
  void beginWord(float width);
  // The x of the next glyph of the word on line(), which it may start.
  float place(float advance);
  void endWord(float spaceAfter, bool breakAfter);

  std::size_t line() const { return widths_.size() - 1; }
  // The width of every line so far: where its last glyph ends.
  const std::vector<float>& lineWidths() const { return widths_; }

 private:
  void newLine();

  float limit_;
  float x_ = 0;
  float word_ = 0;
  std::vector<float> widths_{0.0f};
};

}  // namespace engine
