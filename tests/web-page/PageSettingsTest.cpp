/*
 * Checks that PageSettings::write turns a packaged settings file and a page's origin into the
 * page's own settings. The good cases write a packaged file to a temporary folder, run the call
 * and parse the result: three server addresses must follow the origin and the other settings must
 * come through unchanged. The failing cases expect an error that names the cause and no output
 * file.
 */
#include "frontends/web-page/PageSettings.h"

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "tests/support/TempFolder.h"

namespace {

// The folder is declared first because both paths are built from it, and members are initialised
// in that order.
struct Written {
  TempFolder folder{"page-settings-"};
  std::filesystem::path packaged = folder / "settings.json";
  std::filesystem::path out = folder / "page-settings.json";

  // The stream is a temporary, so the file is flushed and closed before the constructor returns.
  explicit Written(const std::string& content) { std::ofstream(packaged) << content; }
  nlohmann::json read() const {
    std::ifstream in(out);
    return nlohmann::json::parse(in);
  }
};

// The speech and relay addresses here differ from those expected of every origin below, so a value
// left as packaged shows.
const char* const kPackaged = R"({"linkLoja": "https://example.org/loja",
  "appServerBaseUrl": "http://127.0.0.1:8099", "notificationRelayUrl": "http://127.0.0.1:8098",
  "speechServiceUrl": "http://127.0.0.1:8097/fala", "speechModel": "pt-BR-padrao"})";

struct OriginCase {
  const char* origin;
  const char* speech;
  const char* relay;
};

class PageSettingsFromOrigin : public ::testing::TestWithParam<OriginCase> {};

TEST_P(PageSettingsFromOrigin, TheServersAreThePagesOwnAndTheRestIsPackaged) {
  const auto& c = GetParam();
  Written settings(kPackaged);
  ASSERT_TRUE(PageSettings::write(settings.packaged, c.origin, settings.out));
  const auto json = settings.read();
  EXPECT_EQ(json["appServerBaseUrl"], c.origin);
  EXPECT_EQ(json["speechServiceUrl"], c.speech);
  EXPECT_EQ(json["notificationRelayUrl"], c.relay);
  EXPECT_EQ(json["linkLoja"], "https://example.org/loja");
  EXPECT_EQ(json["speechModel"], "pt-BR-padrao");
}

// The speech address takes the WebSocket scheme that matches the page's, ws for http and wss for
// https. The port and the brackets of an IPv6 host must be kept.
INSTANTIATE_TEST_SUITE_P(
    Origins, PageSettingsFromOrigin,
    ::testing::Values(OriginCase{"http://127.0.0.1:8099", "ws://127.0.0.1:8099/speech",
                                 "http://127.0.0.1:8099/relay"},
                      OriginCase{"https://127.0.0.1:8443", "wss://127.0.0.1:8443/speech",
                                 "https://127.0.0.1:8443/relay"},
                      OriginCase{"http://[::1]:9000", "ws://[::1]:9000/speech",
                                 "http://[::1]:9000/relay"}));

struct FailureCase {
  const char* packaged;  // nullptr: no file
  const char* origin;
  const char* message;
};

class PageSettingsFailure : public ::testing::TestWithParam<FailureCase> {};

TEST_P(PageSettingsFailure, SaysWhatIsWrongAndWritesNothing) {
  const auto& c = GetParam();
  TempFolder folder("page-settings-");
  const auto packaged = folder / "settings.json";
  const auto out = folder / "page-settings.json";
  // With a null content no file is made, which is how the unreadable case comes about.
  if (c.packaged) std::ofstream(packaged) << c.packaged;
  auto written = PageSettings::write(packaged, c.origin, out);
  ASSERT_FALSE(written);
  // Only a part of the message is compared, since the rest may hold the temporary path; the whole
  // is printed on failure.
  EXPECT_NE(written.error().message.find(c.message), std::string::npos) << written.error().message;
  EXPECT_FALSE(std::filesystem::exists(out));
}

// Browsers give "null" as the origin of a page without one, such as a sandboxed page. An origin
// ends at its port, so one with a path is refused too. The last two contents differ, a valid array
// and a cut-off object, but share one message.
INSTANTIATE_TEST_SUITE_P(
    Failures, PageSettingsFailure,
    ::testing::Values(FailureCase{kPackaged, "null", "not an http(s) origin: \"null\""},
                      FailureCase{kPackaged, "file:///index.html", "not an http(s) origin"},
                      FailureCase{kPackaged, "http://127.0.0.1:8099/page", "not an http(s) origin"},
                      FailureCase{nullptr, "http://127.0.0.1:8099", "cannot read"},
                      FailureCase{"[1, 2]", "http://127.0.0.1:8099", "holds no JSON object"},
                      FailureCase{"{\"a\": ", "http://127.0.0.1:8099", "holds no JSON object"}));

}  // namespace
