#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include "platform/engine/NumberText.h"

namespace {

using engine::formatNumber;
using engine::parseNumber;

struct RoundTrip {
  double value;
  const char* text;
};

// The shortest form, plain or with an exponent, whichever is shorter; and back to the same bits.
TEST(NumberText, DoublesWriteTheirShortestFormAndReadBackBitForBit) {
  const RoundTrip cases[] = {
      {0.0, "0"},
      {-0.0, "-0"},
      {1.0, "1"},
      {0.1, "0.1"},
      {0.99, "0.99"},
      {72.45, "72.45"},
      {-3.25, "-3.25"},
      {100.0, "100"},
      {1e21, "1e+21"},
      {1e22, "1e+22"},
      {123456789012345680.0, "123456789012345680"},
      {1e-7, "1e-07"},
      {0.001, "0.001"},
      {0.0001, "1e-04"},
      {5e-324, "5e-324"},
      {std::numeric_limits<double>::min(), "2.2250738585072014e-308"},
      {std::numeric_limits<double>::max(), "1.7976931348623157e+308"},
      {0.1 + 0.2, "0.30000000000000004"},
      // A power of two reads back from decimals twice as far above it as below.
      {std::ldexp(1.0, -1017), "7.120236347223045e-307"},
      // A whole number written plain has all its digits, not zeros after the shortest ones.
      {std::ldexp(1.0, 60), "1152921504606846976"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(formatNumber(c.value), c.text);
    const auto back = parseNumber<double>(c.text);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(*back, c.value);
    EXPECT_EQ(std::signbit(*back), std::signbit(c.value));
  }
}

TEST(NumberText, FloatsWriteTheShortestFormOfTheFloatNotOfItsDouble) {
  EXPECT_EQ(formatNumber(72.45f), "72.45");
  EXPECT_EQ(formatNumber(0.1f), "0.1");
  EXPECT_EQ(formatNumber(-0.0f), "-0");
  EXPECT_EQ(formatNumber(3.4028235e38f), "3.4028235e+38");
  EXPECT_EQ(formatNumber(static_cast<double>(72.45f)), "72.44999694824219");
  EXPECT_EQ(formatNumber(std::ldexp(1.0f, 87)), "1.5474251e+26");
  EXPECT_EQ(formatNumber(std::ldexp(1.0f, 32)), "4294967296");
  EXPECT_EQ(parseNumber<float>("72.45"), 72.45f);
  EXPECT_EQ(parseNumber<float>("1e-45"), std::numeric_limits<float>::denorm_min());
}

// libc++ 13, the browser build's, has no std::bit_cast.
template <typename To, typename From>
To bitCast(From from) {
  static_assert(sizeof(To) == sizeof(From));
  To to;
  std::memcpy(&to, &from, sizeof to);
  return to;
}

// Any bit pattern, read back from its text, is the same number (a fixed sample).
TEST(NumberText, EveryFiniteValueReadsBackBitForBit) {
  std::mt19937_64 random(22);
  for (int i = 0; i < 20000; ++i) {
    const std::uint64_t bits = random();
    const auto asDouble = bitCast<double>(bits);
    const auto asFloat = bitCast<float>(static_cast<std::uint32_t>(bits));
    if (std::isfinite(asDouble)) {
      const std::string text = formatNumber(asDouble);
      ASSERT_EQ(bits, bitCast<std::uint64_t>(parseNumber<double>(text).value_or(std::nan(""))))
          << text;
    }
    if (std::isfinite(asFloat)) {
      const std::string text = formatNumber(asFloat);
      ASSERT_EQ(bitCast<std::uint32_t>(asFloat),
                bitCast<std::uint32_t>(parseNumber<float>(text).value_or(std::nanf(""))))
          << text;
    }
  }
}

TEST(NumberText, InfinityAndNotANumberKeepTheirNames) {
  EXPECT_EQ(formatNumber(std::numeric_limits<double>::infinity()), "inf");
  EXPECT_EQ(formatNumber(-std::numeric_limits<double>::infinity()), "-inf");
  EXPECT_EQ(formatNumber(std::numeric_limits<double>::quiet_NaN()), "nan");
  EXPECT_EQ(parseNumber<double>("-inf"), -std::numeric_limits<double>::infinity());
  const auto nan = parseNumber<double>("nan");
  ASSERT_TRUE(nan.has_value());
  EXPECT_TRUE(std::isnan(*nan));
}

// The whole text must be the number, in the one form every writer of ours uses.
TEST(NumberText, TextsThatAreNotExactlyANumberInRangeReadAsNothing) {
  const char* refused[] = {"",  " 1", "1 ",  "+1",    "1,5",   "0x10",   "1e",    "--1",
                           ".", "-",  "abc", "1.5.2", "1e400", "-1e400", "1e-400"};
  for (const char* text : refused) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(parseNumber<double>(text).has_value());
  }
  EXPECT_FALSE(parseNumber<float>("1e39").has_value());
  EXPECT_FALSE(parseNumber<float>("1e-50").has_value());
  EXPECT_EQ(parseNumber<double>("1e39"), 1e39);
  EXPECT_EQ(parseNumber<double>(".5"), 0.5);
  EXPECT_EQ(parseNumber<double>("5."), 5.0);
  EXPECT_EQ(parseNumber<double>("1E3"), 1000.0);
}

}  // namespace
