// Loading the media plug-in on Linux: a shared object opened with dlopen.
#include <dlfcn.h>

#include "platform/video/MediaPlugin.h"

namespace video {

std::filesystem::path MediaPlugin::file() {
  const std::filesystem::path built = SAUDE_MEDIA_PLUGIN;
  std::error_code error;
  auto beside =
      std::filesystem::read_symlink("/proc/self/exe", error).parent_path() / built.filename();
  if (!error && std::filesystem::is_regular_file(beside, error)) return beside;
  return built;
}

engine::Result<const MediaPlugin*> MediaPlugin::load() {
  static const engine::Result<const MediaPlugin*> loaded =
      []() -> engine::Result<const MediaPlugin*> {
    const std::string where = file().string();
    auto failed = [&where] {
      const char* why = dlerror();
      return engine::Error{"media plug-in: cannot load " + where + ": " +
                           (why ? why : "unknown error")};
    };
    // Never closed: its streams and readers live until the process ends.
    void* handle = dlopen(where.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) return failed();
    auto openReader = reinterpret_cast<OpenReader>(dlsym(handle, kOpenReader));
    auto openVideo = reinterpret_cast<OpenVideo>(dlsym(handle, kOpenVideo));
    if (!openReader || !openVideo) return failed();
    static const MediaPlugin plugin(openReader, openVideo);
    return &plugin;
  }();
  return loaded;
}

}  // namespace video
