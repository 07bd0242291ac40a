#include <gtest/gtest.h>

#include <string>

#include "platform/engine/Text.h"

namespace {

TEST(Trimmed, DropsEveryUnicodeWhiteSpaceAtEitherEndOnly) {
  struct Case {
    std::string text;
    std::string expected;
  };
  const std::string nbsp = "\u00A0";
  const std::string ideographic = "\u3000";
  const std::string lineSeparator = "\u2028";
  for (const Case& c : {
           Case{"  dor de cabeça \t\r\n", "dor de cabeça"},
           Case{nbsp + "dor" + nbsp, "dor"},
           Case{ideographic + lineSeparator + " febre\u2009", "febre"},
           Case{"dor" + nbsp + "de" + nbsp + "cabeça", "dor" + nbsp + "de" + nbsp + "cabeça"},
           Case{"\f\v" + nbsp, ""},
           Case{"", ""},
           Case{"ç", "ç"},
           // Not white space: the zero-width space and a byte that is not UTF-8 stay.
           Case{"\u200Bdor", "\u200Bdor"},
           Case{" \xC3 ", "\xC3"},
       }) {
    EXPECT_EQ(engine::trimmed(c.text), c.expected) << c.text;
  }
}

TEST(Trimmed, IsAViewIntoTheText) {
  std::string text = " \u00A0sim ";
  auto view = engine::trimmed(text);
  EXPECT_EQ(view.data(), text.data() + 3);
  EXPECT_EQ(view.size(), 3u);
}

}  // namespace
