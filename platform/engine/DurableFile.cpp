#include "platform/engine/DurableFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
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

constexpr std::string_view kTemporaryMark = ".tmp-";
constexpr std::size_t kTemporarySuffix = 6;

std::string temporaryPrefix(const std::filesystem::path& file) {
  return "." + file.filename().string() + std::string(kTemporaryMark);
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
  std::error_code error;
  for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end;
       it.increment(error)) {
    const std::string name = it->path().filename().string();
    if (name.size() != prefix.size() + kTemporarySuffix ||
        name.compare(0, prefix.size(), prefix) != 0)
      continue;
    std::error_code type;
    if (it->symlink_status(type).type() != std::filesystem::file_type::regular) continue;
    ::unlink(it->path().c_str());
  }
}

// Writes what fill writes into the temporary file's descriptor.
Result<void> write(const std::filesystem::path& file,
                   const std::function<Result<void>(int fd)>& fill) {
  std::filesystem::path folder = file.parent_path();
  if (folder.empty()) folder = ".";
  const std::string prefix = temporaryPrefix(file);
  removeLeftovers(folder, prefix);
  std::string temporary = (folder / (prefix + "XXXXXX")).string();
  int fd = ::mkstemp(temporary.data());
  if (fd < 0) return Error{"cannot write " + file.string() + ": " + reason(errno)};
  auto giveUp = [&](const std::string& step, int error) -> Result<void> {
    ::unlink(temporary.c_str());
    return Error{"cannot write " + file.string() + " (" + step + "): " + reason(error)};
  };
  // mkstemp has made the file 0600, whatever the umask: what the app keeps is for its user only.
  if (auto written = fill(fd); !written) {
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
  ENGINE_TRY(write(file, [bytes](int fd) { return writeAll(fd, bytes); }));
  if (const auto& hook = savedHook()) hook(file);
  return {};
}

Result<void> DurableFile::replace(const std::filesystem::path& file, const Writer& writer) {
  ENGINE_TRY(write(file, [&writer](int fd) {
    return writer([fd](std::string_view piece) { return writeAll(fd, piece); });
  }));
  if (const auto& hook = savedHook()) hook(file);
  return {};
}

void DurableFile::afterEverySave(Hook hook) {
  savedHook() = std::move(hook);
}

std::optional<std::string> DurableFile::leftoverOf(std::string_view name) {
  const std::size_t tail = kTemporaryMark.size() + kTemporarySuffix;
  if (name.size() < 1 + 1 + tail || name.front() != '.') return std::nullopt;
  if (name.substr(name.size() - tail, kTemporaryMark.size()) != kTemporaryMark) return std::nullopt;
  return std::string(name.substr(1, name.size() - 1 - tail));
}

}  // namespace engine
