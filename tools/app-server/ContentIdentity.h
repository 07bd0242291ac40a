#pragma once

#include <filesystem>
#include <string>

// What a server serves, in 16 hex digits: the content folder's full path and every file under
// it (relative name, size, bytes). Two servers answer alike exactly when their identities agree,
// so a start script can tell its own checkout's server from any other program on the port.
//
//   std::string id = contentIdentity("tools/app-server/content");   // "3f0c9a..."
std::string contentIdentity(const std::filesystem::path& contentDir);
