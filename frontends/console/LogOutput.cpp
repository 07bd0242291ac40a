#include "frontends/console/LogOutput.h"

#include <fcntl.h>
#include <unistd.h>

#include <ostream>

#include "health/PastaDeDados.h"

void LogOutput::write(std::string_view line) {
  if (!out_) {
    pending_.append(line).append("\n");
    return;
  }
  *out_ << line << "\n" << std::flush;
}

void LogOutput::sendTo(std::ostream& out) {
  out_ = &out;
  out << pending_ << std::flush;
  pending_.clear();
}

bool LogOutput::sendToFile(const std::filesystem::path& file) {
  // Made for its owner alone before the stream opens it: the log holds measurements.
  if (int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600); fd >= 0)
    ::close(fd);
  file_.open(file, std::ios::app);
  if (!file_) return false;
  sendTo(file_);
  return true;
}

void LogOutput::sendToDataFolder(const std::filesystem::path& dataFolder, std::ostream& out,
                                 std::ostream& err) {
  const auto file = dataFolder / PastaDeDados::kLog;
  if (sendToFile(file)) {
    out << "Log lines go to " << file.string() << " (--log - shows them here).\n" << std::flush;
    return;
  }
  sendTo(err);
  err << "warning: cannot write " << file.string() << "; log lines follow here\n";
}
