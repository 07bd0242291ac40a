#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace engine {

// Hands files that the app made to the person, where the data folder is no place they can open:
// the browser build offers them to the phone's share sheet or saves them as downloads. Where no
// backend provides it, the files stay in the data folder, which the person reaches themselves.
//
//   if (auto* sharing = engine.service<FileSharing>())
//     sharing->share({{csv, "text/csv"}}, "Medidas");
class FileSharing {
 public:
  struct File {
    std::filesystem::path path;
    std::string type;  // its media type, e.g. "text/csv"
  };

  virtual ~FileSharing() = default;
  // Offers the files together, under the title; a file that cannot be read is logged and left out.
  virtual void share(const std::vector<File>& files, const std::string& title) = 0;
};

}  // namespace engine
