#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/ControlCharacters.h"
#include "platform/engine/Log.h"

namespace {

struct Case {
  std::string text;
  std::string logged;
  std::string shown;
};

TEST(ControlCharacters, AreEscapedInLogLinesAndDroppedFromShownText) {
  const std::vector<Case> cases = {
      {"dor de cabeça", "I dor de cabeça", "dor de cabeça"},
      {"", "I ", ""},
      {"a\nb", "I a\\nb", "ab"},
      {"\x1B[2J\x1B]0;titulo\x07", "I \\x1B[2J\\x1B]0;titulo\\x07", "[2J]0;titulo"},
      {"ok\rFALHOU", "I ok\\rFALHOU", "okFALHOU"},
      {"\tword", "I \\tword", "word"},
      {std::string("a\0b", 3), "I a\\x00b", "ab"},
      {"del\x7F", "I del\\x7F", "del"},
      // C1 controls written as characters (CSI) and as stray bytes.
      {"\xC2\x9B"
       "31m",
       "I \\u009B31m", "31m"},
      {"\x9B"
       "31m",
       "I \\x9B31m", "31m"},
      // Overrides, embeddings, isolates and marks of either direction.
      {"exe.\xE2\x80\xAEgpj", "I exe.\\u202Egpj", "exe.gpj"},
      {"\xE2\x80\xAA\xE2\x80\xAB\xE2\x80\xAC\xE2\x80\xAD", "I \\u202A\\u202B\\u202C\\u202D", ""},
      {"\xE2\x81\xA6x\xE2\x81\xA7y\xE2\x81\xA8z\xE2\x81\xA9", "I \\u2066x\\u2067y\\u2068z\\u2069",
       "xyz"},
      {"\xE2\x80\x8E\xE2\x80\x8F\xD8\x9C", "I \\u200E\\u200F\\u061C", ""},
      {"linha\xE2\x80\xA8outra\xE2\x80\xA9", "I linha\\u2028outra\\u2029", "linhaoutra"},
      // Not UTF-8: an overlong slash, a surrogate, a cut sequence.
      {"\xC0\xAF", "I \\xC0\\xAF", ""},
      {"\xED\xA0\x80", "I \\xED\\xA0\\x80", ""},
      {"fim\xE2\x80", "I fim\\xE2\\x80", "fim"},
      // Other characters outside ASCII stay as they are.
      {"\xE2\x82\xAC \xF0\x9F\x98\x80 \xD7\xA9", "I \xE2\x82\xAC \xF0\x9F\x98\x80 \xD7\xA9",
       "\xE2\x82\xAC \xF0\x9F\x98\x80 \xD7\xA9"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(engine::Log::formatLine(engine::LogLevel::Info, c.text), c.logged) << c.logged;
    EXPECT_EQ(engine::withoutControlCharacters(c.text), c.shown) << c.logged;
  }
}

}  // namespace
