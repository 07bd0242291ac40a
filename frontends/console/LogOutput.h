#pragma once

#include <filesystem>
#include <fstream>
#include <iosfwd>
#include <string>
#include <string_view>

// Where the engine's log lines go. Lines written before the destination is known (while the app
// starts) are kept and written there first.
//
//   LogOutput log;
//   auto app = App::create(options, events, [&log](auto level, auto text) { ... });
//   log.sendToDataFolder((*app)->engine().persistentDataPath(), std::cout, std::cerr);
class LogOutput {
 public:
  void write(std::string_view line);
  void sendTo(std::ostream& out);
  // Appends to the file, made for its owner alone; false (nothing sent) when it cannot be opened.
  bool sendToFile(const std::filesystem::path& file);
  // A person's run: the log goes to the data folder's log file, away from the screen, and a
  // line on out says where; when the file cannot be written, a warning on err and the lines
  // follow there.
  void sendToDataFolder(const std::filesystem::path& dataFolder, std::ostream& out,
                        std::ostream& err);

 private:
  std::ostream* out_ = nullptr;
  std::ofstream file_;
  std::string pending_;
};
