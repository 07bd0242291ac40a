#include "platform/engine/LineBreaker.h"

#include <unicode/brkiter.h>
#include <unicode/utext.h>

#include <algorithm>
#include <memory>
#include <string>

namespace engine {

namespace {

// One iterator a thread: making one reads the rules each time.
icu::BreakIterator* lineIterator() {
  thread_local std::unique_ptr<icu::BreakIterator> iterator = [] {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> made(
        icu::BreakIterator::createLineInstance(icu::Locale("pt", "BR"), status));
    return U_SUCCESS(status) ? std::move(made) : nullptr;
  }();
  return iterator.get();
}

// The ends of the stretches between places where a line may end, as byte offsets into text.
std::vector<std::size_t> breaks(const std::string& text) {
  std::vector<std::size_t> ends;
  icu::BreakIterator* iterator = lineIterator();
  UErrorCode status = U_ZERO_ERROR;
  UText* utext = utext_openUTF8(nullptr, text.data(), static_cast<int64_t>(text.size()), &status);
  if (iterator && U_SUCCESS(status)) {
    iterator->setText(utext, status);
    for (int32_t at = iterator->next(); U_SUCCESS(status) && at != icu::BreakIterator::DONE;
         at = iterator->next())
      ends.push_back(static_cast<std::size_t>(at));
  }
  utext_close(utext);
  if (ends.empty() || ends.back() != text.size()) ends.push_back(text.size());
  return ends;
}

// The parts of [from, to) of the joined text in each run that it crosses.
void piecesOf(std::span<const TextRun> runs, const std::vector<std::size_t>& starts,
              std::size_t from, std::size_t to, std::vector<LineBreaker::Piece>& out) {
  auto run = static_cast<std::size_t>(std::upper_bound(starts.begin(), starts.end(), from) -
                                      starts.begin() - 1);
  for (; from < to; ++run) {
    const std::size_t end = std::min(to, starts[run] + runs[run].text.size());
    if (end > from)
      out.push_back({run, std::string_view(runs[run].text).substr(from - starts[run], end - from)});
    from = std::max(from, end);
  }
}

}  // namespace

std::vector<LineBreaker::Word> LineBreaker::words(std::span<const TextRun> runs) {
  std::string text;
  std::vector<std::size_t> starts;
  for (const TextRun& run : runs) {
    starts.push_back(text.size());
    text += run.text;
  }
  std::vector<Word> words;
  std::size_t start = 0;
  for (std::size_t end : breaks(text)) {
    Word word;
    std::size_t last = end;
    if (last > start && text[last - 1] == '\n') {
      word.breakAfter = true;
      --last;
    }
    std::size_t spaces = last;
    while (spaces > start && text[spaces - 1] == ' ')
      --spaces;
    piecesOf(runs, starts, start, spaces, word.pieces);
    piecesOf(runs, starts, spaces, last, word.spaces);
    words.push_back(std::move(word));
    start = end;
  }
  if (words.empty()) words.emplace_back();
  return words;
}

void LineBreaker::beginWord(float width) {
  word_ = width;
  if (limit_ > 0 && x_ > 0 && x_ + width > limit_) newLine();
}

float LineBreaker::place(float advance) {
  if (limit_ > 0 && x_ > 0 && word_ > limit_ && x_ + advance > limit_) newLine();
  const float x = x_;
  x_ += advance;
  widths_.back() = std::max(widths_.back(), x_);
  return x;
}

void LineBreaker::endWord(float spaceAfter, bool breakAfter) {
  x_ += spaceAfter;
  if (breakAfter) newLine();
}

void LineBreaker::newLine() {
  widths_.push_back(0);
  x_ = 0;
}

}  // namespace engine
