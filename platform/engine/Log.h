#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Error, Warning, Info };

// The engine's log. Every line goes to every sink; the console writes them as "E text",
// "W text" or "I text", and tests keep them in memory to check what was written.
class Log {
 public:
  using Sink = std::function<void(LogLevel, std::string_view)>;

  void addSink(Sink sink) { sinks_.push_back(std::move(sink)); }
  void error(std::string_view text) { write(LogLevel::Error, text); }
  void warning(std::string_view text) { write(LogLevel::Warning, text); }
  void info(std::string_view text) { write(LogLevel::Info, text); }
  void write(LogLevel level, std::string_view text);

  static char letter(LogLevel level);
  // One line per entry: line breaks become the two characters "\n", and every other control
  // or bidirectional character is escaped too (escapeControlCharacters).
  static std::string formatLine(LogLevel level, std::string_view text);

 private:
  std::vector<Sink> sinks_;
};

// At most longest bytes of a text that came from outside (a body, a parse error quoting one),
// cut at a character boundary and marked with "...": a log line never grows with a peer's body.
std::string logExcerpt(std::string_view text, std::size_t longest = 300);

// A sink that keeps every line, for tests.
class MemoryLog {
 public:
  explicit MemoryLog(Log& log);
  struct Line {
    LogLevel level;
    std::string text;
  };
  const std::vector<Line>& lines() const { return lines_; }
  bool contains(LogLevel level, std::string_view text) const;
  int count(LogLevel level, std::string_view text) const;
  void clear() { lines_.clear(); }

 private:
  std::vector<Line> lines_;
};

}  // namespace engine
