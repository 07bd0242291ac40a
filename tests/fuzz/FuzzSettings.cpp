// The settings loader: any file is refused with an error or loaded with texts where required.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/engine/Settings.h"
#include "tests/support/TempFolder.h"

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
  static const TempFolder folder("saude-fuzz-settings-");
  static const std::filesystem::path file = folder / "settings.json";
  std::ofstream(file, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  engine::Settings settings;
  if (!settings.load(file, {"appServerBaseUrl"})) return 0;
  if (!settings.has("appServerBaseUrl")) std::abort();
  (void)settings.get("appServerBaseUrl");
  (void)settings.get("notificationRelayUrl");
  return 0;
}
