#include "StaticFiles.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <stdexcept>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace {

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Percent escapes decoded once; nothing when one is broken or decodes to a NUL or a backslash.
std::optional<std::string> decoded(const std::string& path) {
  std::string out;
  for (std::size_t i = 0; i < path.size(); ++i) {
    char c = path[i];
    if (c == '%') {
      const int high = i + 2 < path.size() ? hexDigit(path[i + 1]) : -1;
      const int low = high >= 0 ? hexDigit(path[i + 2]) : -1;
      if (low < 0) return std::nullopt;
      c = static_cast<char>(high * 16 + low);
      i += 2;
    }
    if (c == '\0' || c == '\\') return std::nullopt;
    out.push_back(c);
  }
  return out;
}

// Whether the Accept-Encoding header takes gzip (and not with q=0).
bool acceptsGzip(const std::string& header) {
  std::size_t at = 0;
  while (at < header.size()) {
    std::size_t end = std::min(header.find(',', at), header.size());
    std::string item = header.substr(at, end - at);
    at = end + 1;
    item.erase(std::remove(item.begin(), item.end(), ' '), item.end());
    std::transform(item.begin(), item.end(), item.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    const std::string coding = item.substr(0, item.find(';'));
    if (coding != "gzip") continue;
    const std::size_t q = item.find(";q=");
    // strtod, not stod: a weight out of range is no reason to throw in a request.
    return q == std::string::npos || std::strtod(item.c_str() + q + 3, nullptr) > 0;
  }
  return false;
}

std::optional<std::string> readFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

StaticFiles::StaticFiles(const fs::path& folder) {
  std::error_code error;
  folder_ = fs::canonical(folder, error);
  if (error || !fs::is_directory(folder_))
    throw std::runtime_error("the page folder " + folder.string() + " is not a folder");
}

std::string StaticFiles::typeOf(const fs::path& file) {
  static const std::map<std::string, std::string> kTypes = {
      {".html", "text/html; charset=utf-8"},
      {".js", "text/javascript"},
      {".mjs", "text/javascript"},
      {".wasm", "application/wasm"},
      {".webmanifest", "application/manifest+json"},
      {".json", "application/json"},
      {".css", "text/css"},
      {".png", "image/png"},
      {".jpg", "image/jpeg"},
      {".svg", "image/svg+xml"},
      {".ico", "image/x-icon"},
      {".txt", "text/plain; charset=utf-8"},
      {".wav", "audio/wav"},
      {".woff2", "font/woff2"},
      {".ttf", "font/ttf"},
  };
  const auto found = kTypes.find(file.extension().string());
  return found != kTypes.end() ? found->second : "application/octet-stream";
}

// The real file, if it is a regular file inside the folder once every link is followed.
std::optional<fs::path> StaticFiles::inside(const fs::path& file) const {
  std::error_code error;
  const fs::path real = fs::canonical(file, error);
  if (error || !fs::is_regular_file(real, error)) return std::nullopt;
  const auto [folderEnd, fileAt] =
      std::mismatch(folder_.begin(), folder_.end(), real.begin(), real.end());
  if (folderEnd != folder_.end()) return std::nullopt;
  return real;
}

std::optional<fs::path> StaticFiles::find(const std::string& target) const {
  const auto path = decoded(target.substr(0, target.find_first_of("?#")));
  if (!path || path->empty() || path->front() != '/') return std::nullopt;
  fs::path file = folder_;
  std::size_t at = 1;
  while (at <= path->size()) {
    const std::size_t end = std::min(path->find('/', at), path->size());
    const std::string segment = path->substr(at, end - at);
    at = end + 1;
    if (segment == "." || segment == "..") return std::nullopt;
    if (!segment.empty()) file /= segment;
  }
  if (path->back() == '/') file /= "index.html";
  return inside(file);
}

void StaticFiles::serve(const httplib::Request& req, httplib::Response& res) const {
  const auto file = find(req.target);
  if (!file) {
    res.status = 404;
    return;
  }
  fs::path chosen = *file;
  const auto gzipped = inside(fs::path(file->string() + ".gz"));
  if (gzipped) {
    res.set_header("Vary", "Accept-Encoding");
    if (acceptsGzip(req.get_header_value("Accept-Encoding"))) {
      chosen = *gzipped;
      res.set_header("Content-Encoding", "gzip");
    }
  }
  auto body = readFile(chosen);
  if (!body) {
    res.status = 404;
    return;
  }
  res.set_header("X-Content-Type-Options", "nosniff");
  // Given by a provider of known length, the body goes out as it is: the library compresses
  // only other bodies, and a .gz must not be compressed twice.
  auto shared = std::make_shared<const std::string>(std::move(*body));
  res.set_content_provider(
      shared->size(), typeOf(*file),
      [shared](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
        return sink.write(shared->data() + offset, length);
      });
}
