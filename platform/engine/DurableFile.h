#pragma once

#include <filesystem>
#include <functional>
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
  static Result<void> replace(const std::filesystem::path& file, std::string_view bytes);
  // The one hook, called on the saving thread after every save that succeeded and never after
  // one that failed; an empty hook removes it.
  static void afterEverySave(Hook hook);
};

}  // namespace engine
