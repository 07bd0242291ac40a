#include <gtest/gtest.h>

#include <string>

#include "platform/android/IntentUrl.h"

namespace {

struct IntentCase {
  const char* name;
  const char* scheme;
  const char* package;
  const char* fallback;
  const char* url;
};

class IntentUrl : public testing::TestWithParam<IntentCase> {};

TEST_P(IntentUrl, NamesTheAppAndItsFallbackWithEveryValueEncoded) {
  const auto& c = GetParam();
  EXPECT_EQ(android::intentUrl(c.scheme, c.package, c.fallback), c.url);
}

INSTANTIATE_TEST_SUITE_P(
    Values, IntentUrl,
    testing::Values(
        IntentCase{
            "schemeAndStorePage", "teleconsulta", "org.example.teleconsulta",
            "https://store.example.org/store/apps/details?id=org.example.teleconsulta&hl=pt_BR",
            "intent://#Intent;scheme=teleconsulta;package=org.example.teleconsulta;"
            "S.browser_fallback_url=https%3A%2F%2Fstore.example.org%2Fstore%2Fapps%2F"
            "details%3Fid%3Dorg.example.teleconsulta%26hl%3Dpt_BR;end"},
        IntentCase{"noScheme", "", "org.example.app", "https://example.org/",
                   "intent://#Intent;package=org.example.app;"
                   "S.browser_fallback_url=https%3A%2F%2Fexample.org%2F;end"},
        // A value that would end the intent or start another extra stays one value.
        IntentCase{"separatorsInValues", "a;b", "org.example;S.x=1#end",
                   "https://example.org/#;end",
                   "intent://#Intent;scheme=a%3Bb;package=org.example%3BS.x%3D1%23end;"
                   "S.browser_fallback_url=https%3A%2F%2Fexample.org%2F%23%3Bend;end"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
