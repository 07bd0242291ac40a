#pragma once

#include <sys/resource.h>
#include <nlohmann/json.hpp>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/Component.h"
#include "tests/support/ConsoleHarness.h"

// Helpers shared by the health screens' tests: files in the data folder and history rows.
namespace health_fixtures {

inline std::string readFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

inline void writeFile(const std::filesystem::path& file, const std::string& bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << bytes;
}

inline engine::Json readJson(const std::filesystem::path& file) {
  return engine::Json::parse(readFile(file));
}

// A file of n entries, ids 0..n-1, all dated the same day.
inline std::string documentOf(int n, const std::string& datahora, const std::string& medida) {
  std::string text = "{\"data\":[";
  for (int i = 0; i < n; ++i) {
    if (i) text += ",";
    text += "{\"id\":" + std::to_string(i) + ",\"datahora\":\"" + datahora + "\",\"medida\":\"" +
            medida + "\"}";
  }
  return text + "],\"status\":200}";
}

// While it lives, no file of this process may grow past the given size: a write beyond it fails
// with EFBIG, as on a full disk (the signal that would end the process is ignored).
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &old_);
    oldSignal_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = old_;
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &old_);
    std::signal(SIGXFSZ, oldSignal_);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit old_{};
  void (*oldSignal_)(int) = SIG_DFL;
};

struct Row {
  std::string value;
  std::string when;
  int fontSize = 0;
};

// The rows under a list's content object, in the order shown (top first).
inline std::vector<Row> rows(ConsoleHarness& run, const std::string& content) {
  std::vector<Row> found;
  engine::Json dump = run.dump();
  const std::string prefix = content + "/";
  for (const auto& entry : dump["objects"]) {
    std::string path = entry["path"];
    if (path.rfind(prefix, 0) != 0 || path.find('/', prefix.size()) != std::string::npos) continue;
    Row row;
    row.value = entry["components"]["Label"]["text"];
    row.fontSize = entry["components"]["Label"]["fontSize"];
    found.push_back(row);
  }
  std::size_t i = 0;
  for (const auto& entry : dump["objects"]) {
    std::string path = entry["path"];
    if (path.rfind(prefix, 0) == 0 && path.size() > 9 &&
        path.compare(path.size() - 9, 9, "/datahora") == 0 && i < found.size()) {
      found[i++].when = entry["components"]["Label"]["text"];
    }
  }
  return found;
}

inline std::string text(ConsoleHarness& run, const std::string& path) {
  auto object = run.object(path);
  if (object.is_null()) return "<no object " + path + ">";
  return object["components"]["Label"]["text"];
}

inline float contentHeight(ConsoleHarness& run, const std::string& content) {
  return run.object(content)["components"]["RectTransform"]["size"][1];
}

}  // namespace health_fixtures
