#include "platform/engine/Log.h"

#include <algorithm>

#include "platform/engine/ControlCharacters.h"

namespace engine {

void Log::write(LogLevel level, std::string_view text) {
  for (auto& sink : sinks_)
    sink(level, text);
}

std::string logExcerpt(std::string_view text, std::size_t longest) {
  if (text.size() <= longest) return std::string(text);
  std::size_t end = longest;
  // Back to the start of a UTF-8 sequence, so that the cut leaves no half character.
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
    --end;
  return std::string(text.substr(0, end)) + "...";
}

char Log::letter(LogLevel level) {
  switch (level) {
    case LogLevel::Error:
      return 'E';
    case LogLevel::Warning:
      return 'W';
    case LogLevel::Info:
      return 'I';
  }
  return '?';
}

std::string Log::formatLine(LogLevel level, std::string_view text) {
  std::string line{letter(level), ' '};
  // A peer's text must not move the cursor, rewrite the terminal or turn the line around.
  line += escapeControlCharacters(text);
  return line;
}

MemoryLog::MemoryLog(Log& log) {
  log.addSink([this](LogLevel level, std::string_view text) {
    lines_.push_back({level, std::string(text)});
  });
}

bool MemoryLog::contains(LogLevel level, std::string_view text) const {
  return count(level, text) > 0;
}

int MemoryLog::count(LogLevel level, std::string_view text) const {
  return static_cast<int>(std::count_if(lines_.begin(), lines_.end(), [&](const Line& line) {
    return line.level == level && line.text == text;
  }));
}

}  // namespace engine
