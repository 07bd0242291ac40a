#pragma once

#include "platform/engine/FileSharing.h"

namespace engine {

class Log;

// Files handed to the person from a page in the phone's browser (BrowserPhone.js): through the
// share sheet (Web Share with files) for those the browser shares, as downloads under their own
// names for the rest.
class BrowserFileSharing : public FileSharing {
 public:
  explicit BrowserFileSharing(Log& log) : log_(log) {}

  void share(const std::vector<File>& files, const std::string& title) override;

 private:
  Log& log_;
};

}  // namespace engine
