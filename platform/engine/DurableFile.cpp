#include "platform/engine/DurableFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace engine {

namespace {

std::string reason(int error) {
  return std::strerror(error);
}

DurableFile::Hook& savedHook() {
  static DurableFile::Hook hook;
  return hook;
}

Result<void> writeAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written < 0) return Error{reason(errno)};
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return {};
}

mode_t defaultMode() {
  mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

Result<void> syncFolder(const std::filesystem::path& folder) {
  int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return Error{reason(errno)};
  int result = ::fsync(fd);
  int error = errno;
  ::close(fd);
  if (result != 0) return Error{reason(error)};
  return {};
}

// A save killed between creating its temporary file and the rename leaves that file behind; the
// next save of the same file removes such leftovers: only names mkstemp makes from this prefix,
// and only regular files.
void removeLeftovers(const std::filesystem::path& folder, const std::string& prefix) {
  constexpr std::size_t kSuffix = 6;
  std::error_code error;
  for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end;
       it.increment(error)) {
    const std::string name = it->path().filename().string();
    if (name.size() != prefix.size() + kSuffix || name.compare(0, prefix.size(), prefix) != 0)
      continue;
    std::error_code type;
    if (it->symlink_status(type).type() != std::filesystem::file_type::regular) continue;
    ::unlink(it->path().c_str());
  }
}

Result<void> write(const std::filesystem::path& file, std::string_view bytes) {
  std::filesystem::path folder = file.parent_path();
  if (folder.empty()) folder = ".";
  const std::string prefix = "." + file.filename().string() + ".tmp-";
  removeLeftovers(folder, prefix);
  std::string temporary = (folder / (prefix + "XXXXXX")).string();
  int fd = ::mkstemp(temporary.data());
  if (fd < 0) return Error{"cannot write " + file.string() + ": " + reason(errno)};
  auto giveUp = [&](const std::string& step, int error) -> Result<void> {
    ::unlink(temporary.c_str());
    return Error{"cannot write " + file.string() + " (" + step + "): " + reason(error)};
  };
  if (::fchmod(fd, defaultMode()) != 0) {
    int error = errno;
    ::close(fd);
    return giveUp("permissions", error);
  }
  if (auto written = writeAll(fd, bytes); !written) {
    ::close(fd);
    ::unlink(temporary.c_str());
    return Error{"cannot write " + file.string() + ": " + written.error().message};
  }
  // A failed sync may already have dropped the data it could not write: never retry it.
  if (::fsync(fd) != 0) {
    int error = errno;
    ::close(fd);
    return giveUp("sync", error);
  }
  if (::close(fd) != 0) return giveUp("close", errno);
  if (::rename(temporary.c_str(), file.c_str()) != 0) return giveUp("rename", errno);
  if (auto synced = syncFolder(folder); !synced) {
    return Error{"wrote " + file.string() +
                 " but could not sync its folder: " + synced.error().message};
  }
  return {};
}

}  // namespace

Result<void> DurableFile::replace(const std::filesystem::path& file, std::string_view bytes) {
  ENGINE_TRY(write(file, bytes));
  if (const auto& hook = savedHook()) hook(file);
  return {};
}

void DurableFile::afterEverySave(Hook hook) {
  savedHook() = std::move(hook);
}

}  // namespace engine
