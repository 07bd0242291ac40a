/*
 * Reads each file whole into memory and passes its bytes to the page's JavaScript one file at a
 * time, then makes a single send call with the title.
 */
#include "platform/web/BrowserFileSharing.h"

#include "platform/engine/Log.h"
#include "platform/engine/Resources.h"

extern "C" {
void saude_phone_share_file(const char* name, const char* type, const char* bytes, int size);
void saude_phone_share_send(const char* title);
}

namespace engine {

void BrowserFileSharing::share(const std::vector<File>& files, const std::string& title) {
  for (const File& file : files) {
    auto bytes = readWholeFile(file.path);
    // An unreadable file is logged and skipped; the send below still follows.
    if (!bytes) {
      log_.error("BrowserFileSharing: " + bytes.error().message);
      continue;
    }
    saude_phone_share_file(file.path.filename().string().c_str(), file.type.c_str(), bytes->data(),
                           static_cast<int>(bytes->size()));
  }
  saude_phone_share_send(title.c_str());
}

}  // namespace engine
