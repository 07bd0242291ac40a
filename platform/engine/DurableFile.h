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
  // Takes the next piece of the content; fails when it cannot be written.
  using Sink = std::function<Result<void>(std::string_view piece)>;
  // Hands the whole content to the sink piece by piece; a failure ends the save.
  using Writer = std::function<Result<void>(const Sink& sink)>;
  // The same, with the content written piece by piece as the writer makes it: a large file is
  // never whole in memory. Nothing is replaced when the writer fails.
  static Result<void> replace(const std::filesystem::path& file, const Writer& writer);
  // The one hook, called on the saving thread after every save that succeeded and never after
  // one that failed; an empty hook removes it.
  static void afterEverySave(Hook hook);
  // The name of the file that a save's temporary file of this name was to replace, or nothing
  // when the name is not one a save makes: how a sweep tells a killed save's leftovers apart.
  static std::optional<std::string> leftoverOf(std::string_view name);
};

}  // namespace engine
