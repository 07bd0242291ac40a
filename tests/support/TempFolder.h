#pragma once

#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>

// A new folder in the system's temporary one, named by the prefix and six characters that
// mkdtemp picks so that no other folder has the name, removed with all it holds when the
// object goes.
class TempFolder {
 public:
  explicit TempFolder(const std::string& prefix) : path_(make(prefix)) {}
  ~TempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  // A path inside it.
  std::filesystem::path operator/(const std::filesystem::path& name) const { return path_ / name; }

 private:
  static std::filesystem::path make(const std::string& prefix) {
    std::string name = (std::filesystem::temp_directory_path() / (prefix + "XXXXXX")).string();
    if (!mkdtemp(name.data()))
      throw std::filesystem::filesystem_error("mkdtemp", name,
                                              std::error_code(errno, std::generic_category()));
    return name;
  }

  std::filesystem::path path_;
};
