#include "platform/engine/Log.h"

#include <algorithm>

namespace engine {

void Log::write(LogLevel level, std::string_view text) {
  for (auto& sink : sinks_)
    sink(level, text);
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
  for (char c : text) {
    if (c == '\n') {
      line += "\\n";
    } else {
      line += c;
    }
  }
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
