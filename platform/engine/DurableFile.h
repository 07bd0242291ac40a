#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/engine/Result.h"

namespace engine {

// Every save into the persistent data folder: a file's whole content replaced so that a crash
// or a full disk never leaves a partly written file behind, and a hook told of each completed
// save (a browser keeps the folder in memory and copies it to lasting storage there).
//
//   DurableFile::afterEverySave([](const std::filesystem::path& file) { flush(file); });
//   ENGINE_TRY(DurableFile::replace(folder / "datapeso.json", text));
class DurableFile {
 public:
  using Hook = std::function<void(const std::filesystem::path& file)>;

  // A temporary file in the same folder is written and synced, then renamed over the old one
  // and the folder synced. Temporary files that a killed save left behind are removed first.
  // The file is readable and writable by its owner alone.
  static Result<void> replace(const std::filesystem::path& file, std::string_view bytes);
  // Fills the part with the next bytes (the part comes empty); false when nothing is left.
  using Source = std::function<bool(std::string& part)>;
  // The same, with the content written part by part as the source gives it: a large file is
  // never whole in memory.
  static Result<void> replace(const std::filesystem::path& file, const Source& source);
  // The one hook, called on the saving thread after every save that succeeded and never after
  // one that failed; an empty hook removes it.
  static void afterEverySave(Hook hook);
  // The name of the file that a save's temporary file of this name was to replace, or nothing
  // when the name is not one a save makes: how a sweep tells a killed save's leftovers apart.
  static std::optional<std::string> leftoverOf(std::string_view name);
};

}  // namespace engine
