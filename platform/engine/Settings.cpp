#include "platform/engine/Settings.h"

#include <nlohmann/json.hpp>

#include "platform/engine/Resources.h"

namespace engine {

Result<void> Settings::load(const std::filesystem::path& file,
                            const std::vector<std::string>& required) {
  auto text = readWholeFile(file);
  if (!text) return Error{"settings " + file.string() + ": cannot read the file"};
  auto parsed = nlohmann::ordered_json::parse(*text, nullptr, false);
  if (parsed.is_discarded() || !parsed.is_object()) {
    return Error{"settings " + file.string() + ": not a JSON object"};
  }
  for (const auto& key : required) {
    auto it = parsed.find(key);
    if (it == parsed.end()) return Error{"settings " + file.string() + ": missing key " + key};
    if (!it->is_string())
      return Error{"settings " + file.string() + ": key " + key + " is not a text"};
  }
  values_.clear();
  for (const auto& [key, value] : parsed.items()) {
    values_[key] = value.is_string() ? std::optional(value.get<std::string>()) : std::nullopt;
  }
  return {};
}

std::string Settings::get(std::string_view key) const {
  auto it = values_.find(key);
  if (it == values_.end() || !it->second) return {};
  return *it->second;
}

}  // namespace engine
