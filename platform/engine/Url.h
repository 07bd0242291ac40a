#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/engine/Result.h"

namespace engine {

// The parts of a URI (RFC 3986) as they are written in it, nothing decoded: only the scheme,
// which is case-insensitive, is in lower case.
struct Url {
  std::string scheme;
  std::optional<std::string> userInfo;
  // An IP literal without its brackets; empty when the URI has no authority.
  std::string host;
  // What follows the host's ':' (it may be empty), when the colon is there.
  std::optional<std::string> port;
  std::string path;
  std::optional<std::string> query;
  std::optional<std::string> fragment;
};

// The parts of text that is a URI or a relative reference; an error for any other text (a
// space, a character outside RFC 3986's, a malformed part). Its implementation's source, one for
// the platform, defines it.
Result<Url> parseUrl(std::string_view text);

}  // namespace engine
