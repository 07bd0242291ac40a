/*
 * Pins down what engine::parseUrl gives back: the pieces of a text it accepts, or the error for
 * one it refuses. Both tests walk a table and stream the text into their checks, so a failing row
 * names itself. Pieces come back undecoded, as the %20 kept in a path shows.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/engine/Url.h"

namespace {

using Parts = std::optional<std::string>;

TEST(Url, SplitsAUriIntoItsPartsAsWritten) {
  struct Case {
    std::string text;
    engine::Url parts;
  };
  const std::vector<Case> cases = {
      {"HTTPS://u:p@Example.org:8443/a/b%20c?x=1&y#topo",
       {"https", "u:p", "Example.org", "8443", "/a/b%20c", "x=1&y", "topo"}},
      {"http://h", {"http", std::nullopt, "h", std::nullopt, "", std::nullopt, std::nullopt}},
      {"http://h/", {"http", std::nullopt, "h", std::nullopt, "/", std::nullopt, std::nullopt}},
      {"http://h:/x", {"http", std::nullopt, "h", "", "/x", std::nullopt, std::nullopt}},
      {"ws://h//a/b/",
       {"ws", std::nullopt, "h", std::nullopt, "//a/b/", std::nullopt, std::nullopt}},
      {"http://[::1]:9/", {"http", std::nullopt, "::1", "9", "/", std::nullopt, std::nullopt}},
      {"http://u@h/?#", {"http", "u", "h", std::nullopt, "/", "", ""}},
      {"file:///etc/passwd",
       {"file", std::nullopt, "", std::nullopt, "/etc/passwd", std::nullopt, std::nullopt}},
      {"mailto:a@b?s=1", {"mailto", std::nullopt, "", std::nullopt, "a@b", "s=1", std::nullopt}},
      {"a/b", {"", std::nullopt, "", std::nullopt, "a/b", std::nullopt, std::nullopt}},
      {"/a", {"", std::nullopt, "", std::nullopt, "/a", std::nullopt, std::nullopt}},
  };
  for (const auto& c : cases) {
    auto url = engine::parseUrl(c.text);
    ASSERT_TRUE(url.ok()) << c.text;
    EXPECT_EQ(url->scheme, c.parts.scheme) << c.text;
    EXPECT_EQ(url->userInfo, c.parts.userInfo) << c.text;
    EXPECT_EQ(url->host, c.parts.host) << c.text;
    EXPECT_EQ(url->port, c.parts.port) << c.text;
    EXPECT_EQ(url->path, c.parts.path) << c.text;
    EXPECT_EQ(url->query, c.parts.query) << c.text;
    EXPECT_EQ(url->fragment, c.parts.fragment) << c.text;
  }
}

TEST(Url, RefusesTextThatIsNoUri) {
  for (const std::string& text :
       std::vector<std::string>{"ws://h/a b", "http://h/ç", "http://h/%zz", "http://[::1/", "1a:b",
                                std::string("http://h/\0x", 10)}) {
    auto url = engine::parseUrl(text);
    ASSERT_FALSE(url.ok()) << text;
    EXPECT_EQ(url.error().message, "not a URI: " + text);
  }
}

}  // namespace
