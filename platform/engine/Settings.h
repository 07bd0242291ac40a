#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Result.h"

namespace engine {

// Deployment settings: one JSON object of text values, read once at start.
class Settings {
 public:
  // Reads the file and checks that every required key holds a text.
  Result<void> load(const std::filesystem::path& file, const std::vector<std::string>& required);
  void set(std::string key, std::string value) { values_[std::move(key)] = std::move(value); }
  // The value of a key; empty when the key is missing.
  std::string get(std::string_view key) const;
  bool has(std::string_view key) const { return values_.contains(key); }

 private:
  // Every key of the file; nothing for a key whose value is not a text.
  std::map<std::string, std::optional<std::string>, std::less<>> values_;
};

}  // namespace engine
