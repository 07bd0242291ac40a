#pragma once

#include <httplib.h>

#include <filesystem>
#include <optional>
#include <string>

// The files of a folder served as they are at "/" (index.html for a folder), for the page of
// the web app: each with its type, and its precompressed FILE.gz beside it when the request
// accepts gzip. Nothing outside the folder is ever served: the target is percent-decoded once,
// "." and ".." segments are refused, and the file found, its links followed, must be inside it.
//
//   StaticFiles page("build-web/page");        // throws when it is not a folder
//   server.Get("/.*", [&](const auto& req, auto& res) { page.serve(req, res); });
class StaticFiles {
 public:
  explicit StaticFiles(const std::filesystem::path& folder);

  // 200 with the file, or 404 (the body left to the server's error handler).
  void serve(const httplib::Request& req, httplib::Response& res) const;

  // The Content-Type of a file of this name.
  static std::string typeOf(const std::filesystem::path& file);

 private:
  // The file the target names inside the folder, if there is one.
  std::optional<std::filesystem::path> find(const std::string& target) const;
  std::optional<std::filesystem::path> inside(const std::filesystem::path& file) const;

  std::filesystem::path folder_;
};
