// parseUrl on uriparser.
#include <uriparser/Uri.h>

#include <algorithm>
#include <cctype>

#include "platform/engine/Url.h"

namespace engine {

namespace {

std::string text(const UriTextRangeA& range) {
  if (!range.first || !range.afterLast) return {};
  return {range.first, range.afterLast};
}

std::optional<std::string> present(const UriTextRangeA& range) {
  if (!range.first) return std::nullopt;
  return text(range);
}

std::string lowercase(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

// Its segments joined again; with an authority, or when absolute, each follows a '/'.
std::string path(const UriUriA& uri) {
  const bool leadingSlash = uri.absolutePath || uri.hostText.first;
  std::string out;
  for (const UriPathSegmentA* segment = uri.pathHead; segment; segment = segment->next) {
    if (leadingSlash || segment != uri.pathHead) out += '/';
    out += text(segment->text);
  }
  if (out.empty() && uri.absolutePath) out = "/";
  return out;
}

}  // namespace

Result<Url> parseUrl(std::string_view link) {
  UriUriA uri;
  const char* error = nullptr;
  if (uriParseSingleUriExA(&uri, link.data(), link.data() + link.size(), &error) != URI_SUCCESS)
    return Error{"not a URI: " + std::string(link)};
  Url out{lowercase(text(uri.scheme)),
          present(uri.userInfo),
          text(uri.hostText),
          present(uri.portText),
          path(uri),
          present(uri.query),
          present(uri.fragment)};
  uriFreeUriMembersA(&uri);
  return out;
}

}  // namespace engine
