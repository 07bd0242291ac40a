// parseUrl of the browser build, which has no uriparser: RFC 3986's grammar checked part by
// part, in the same split as the Linux build's.
#include <arpa/inet.h>

#include <algorithm>
#include <cctype>
#include <string>

#include "platform/engine/Url.h"

namespace engine {

namespace {

// The cast matters: isalnum takes an unsigned char's range, and a byte above 127 passed as a
// negative char would be undefined behaviour.
bool isUnreserved(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '.' || c == '_' ||
         c == '~';
}

bool isSubDelimiter(char c) {
  return std::string_view("!$&'()*+,;=").find(c) != std::string_view::npos;
}

bool isHex(char c) {
  return std::isxdigit(static_cast<unsigned char>(c)) != 0;
}

// Every character is one of the unreserved, the sub-delimiters or `extra`, or starts a '%'
// with two hexadecimal digits.
bool allOf(std::string_view text, std::string_view extra) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '%') {
      // The last digit's index, i + 2, must lie inside the text. "%4" has size 2, so 2 >= 2
      // refuses it; "%41" has size 3, passes, and i moves to the last digit for the loop's own
      // step to leave.
      if (i + 2 >= text.size() || !isHex(text[i + 1]) || !isHex(text[i + 2])) return false;
      i += 2;
    } else if (!isUnreserved(c) && !isSubDelimiter(c) && extra.find(c) == std::string_view::npos) {
      return false;
    }
  }
  return true;
}

bool isScheme(std::string_view text) {
  if (text.empty() || !std::isalpha(static_cast<unsigned char>(text.front()))) return false;
  return std::all_of(text.begin(), text.end(), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.';
  });
}

// An IP literal's inside: an IPv6 address, or IPvFuture ("v", hex digits, ".", more).
bool isIpLiteral(std::string_view inside) {
  if (!inside.empty() && (inside.front() == 'v' || inside.front() == 'V')) {
    // The dot's index shows whether both sides hold something. In "v1.x" it is 2 of 4, so the hex
    // part is "1" and the tail "x"; "v.x" has it at 1 and "v1." at the end, and both are refused.
    const std::size_t dot = inside.find('.');
    if (dot == std::string_view::npos || dot == 1 || dot + 1 == inside.size()) return false;
    return std::all_of(inside.begin() + 1, inside.begin() + static_cast<std::ptrdiff_t>(dot),
                       isHex) &&
           allOf(inside.substr(dot + 1), ":");
  }
  // inet_pton needs a terminated string, which a view does not promise, hence the copy. It returns
  // 0 for malformed text, so "[]" is refused too.
  in6_addr address{};
  return inet_pton(AF_INET6, std::string(inside).c_str(), &address) == 1;
}

bool parseAuthority(std::string_view authority, Url& url) {
  // The split is at the first '@'. In "a@b@c" the host would be "b@c", which allOf then refuses.
  const std::size_t at = authority.find('@');
  if (at != std::string_view::npos) {
    url.userInfo = std::string(authority.substr(0, at));
    if (!allOf(*url.userInfo, ":")) return false;
    authority.remove_prefix(at + 1);
  }
  std::string_view rest;
  if (!authority.empty() && authority.front() == '[') {
    const std::size_t close = authority.find(']');
    // The '[' is at 0, so the inside is close - 1 long: in "[::1]:80" close is 4, the host becomes
    // "::1" without brackets, and rest is ":80".
    if (close == std::string_view::npos || !isIpLiteral(authority.substr(1, close - 1)))
      return false;
    url.host = std::string(authority.substr(1, close - 1));
    rest = authority.substr(close + 1);
  } else {
    const std::size_t colon = authority.find(':');
    // With no ':' the count is npos, and substr takes the whole authority.
    url.host = std::string(authority.substr(0, colon));
    if (!allOf(url.host, "")) return false;
    if (colon != std::string_view::npos) rest = authority.substr(colon);
  }
  if (rest.empty()) return true;
  // Only a bracketed host can get here with something else, as in "[::1]x"; the other branch
  // leaves rest empty or starting at its ':'.
  if (rest.front() != ':') return false;
  // The port stays text. "host:" passes with an empty port, since all_of holds for no characters.
  url.port = std::string(rest.substr(1));
  return std::all_of(url.port->begin(), url.port->end(),
                     [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
}

std::string lowercase(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

bool parse(std::string_view text, Url& url) {
  const std::size_t hash = text.find('#');
  if (hash != std::string_view::npos) {
    url.fragment = std::string(text.substr(hash + 1));
    if (!allOf(*url.fragment, ":@/?")) return false;
    text = text.substr(0, hash);
  }
  const std::size_t question = text.find('?');
  if (question != std::string_view::npos) {
    url.query = std::string(text.substr(question + 1));
    if (!allOf(*url.query, ":@/?")) return false;
    text = text.substr(0, question);
  }
  // A scheme ends at the first ':' before any '/'; without one, the first segment of a relative
  // path may hold no ':'.
  const std::size_t colon = text.find(':');
  // npos is the largest value, so "mailto:a" passes with no '/' at all. In "a/b:c" the colon at 3
  // comes after the slash at 1 and stays in the path.
  if (colon != std::string_view::npos && colon < text.find('/')) {
    if (!isScheme(text.substr(0, colon))) return false;
    url.scheme = lowercase(text.substr(0, colon));
    text.remove_prefix(colon + 1);
  }
  if (text.substr(0, 2) == "//") {
    // The search starts past the "//". For "//h/p" slash is 3 and the authority is 1 long; with no
    // slash, npos - 2 is still huge and substr stops at the end.
    const std::size_t slash = text.find('/', 2);
    if (!parseAuthority(text.substr(2, slash - 2), url)) return false;
    text = slash == std::string_view::npos ? std::string_view() : text.substr(slash);
  }
  url.path = std::string(text);
  return allOf(url.path, ":@/");
}

}  // namespace

// The half-filled Url of a failed parse is dropped here. Empty text succeeds, with an empty path.
Result<Url> parseUrl(std::string_view text) {
  Url url;
  if (!parse(text, url)) return Error{"not a URI: " + std::string(text)};
  return url;
}

}  // namespace engine
