#include <gtest/gtest.h>

#include <ctime>
#include <string>

#include "platform/engine/IcuRegionalFormat.h"

namespace {

using engine::RegionalFormat;
using Halves = RegionalFormat::Halves;

const RegionalFormat& regional() {
  return RegionalFormat::system();
}

TEST(IcuRegionalFormat, TheSystemFormatsAreIcus) {
  EXPECT_NE(dynamic_cast<const engine::IcuRegionalFormat*>(&regional()), nullptr);
}

TEST(IcuRegionalFormat, KnowsTheLanguagesItHasFormatsFor) {
  for (const char* tag : {"pt-BR", "pt", "en-US", "en-GB", "de-DE", "fr"}) {
    EXPECT_TRUE(regional().knows(tag)) << tag;
  }
  for (const char* tag : {"xx-YY", "not a tag!", "", "und"}) {
    EXPECT_FALSE(regional().knows(tag)) << tag;
  }
}

TEST(IcuRegionalFormat, NumbersHaveTheRegionsSignTheDecimalsAskedAndNoGrouping) {
  struct Case {
    const char* tag;
    double value;
    int fewest;
    int most;
    Halves halves;
    const char* text;
  };
  const Case cases[] = {
      {"pt-BR", 0.99, 2, 2, Halves::AwayFromZero, "0,99"},
      {"en-US", 0.99, 2, 2, Halves::AwayFromZero, "0.99"},
      {"pt-BR", 72.45, 1, 1, Halves::AwayFromZero, "72,5"},
      {"pt-BR", -72.45, 1, 1, Halves::AwayFromZero, "-72,5"},
      {"pt-BR", 0.125, 0, 2, Halves::ToEven, "0,12"},
      {"pt-BR", 0.135, 0, 2, Halves::ToEven, "0,14"},
      {"pt-BR", 24.0, 0, 2, Halves::ToEven, "24"},
      {"de-DE", 1234567.5, 1, 1, Halves::AwayFromZero, "1234567,5"},
      {"en-US", 1234567.5, 0, 2, Halves::ToEven, "1234567.5"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(regional().number(c.tag, c.value, c.fewest, c.most, c.halves), c.text)
        << c.tag << " " << c.value;
  }
  EXPECT_EQ(regional().decimalSign("pt-BR"), ",");
  EXPECT_EQ(regional().decimalSign("en-US"), ".");
}

TEST(IcuRegionalFormat, DatesAreTheStampAsItReadsWithNoTimeZone) {
  const double moment = 1772719620;  // 2026-03-05 14:07 read as UTC
  EXPECT_EQ(regional().date("pt-BR", moment, "dd/MM/yyyy HH:mm"), "05/03/2026 14:07");
  EXPECT_EQ(regional().date("en-US", moment + 0.9, "dd/MM/yyyy"), "05/03/2026");
  EXPECT_EQ(regional().patternFor("pt-BR", "ddMM"), "dd/MM");
  EXPECT_EQ(regional().patternFor("en-US", "ddMM"), "MM/dd");
}

// The device's zone comes from TZ, read once by ICU: the test runs in whatever zone the machine
// has, and checks the offset against the C library's for the same moment.
TEST(IcuRegionalFormat, TheOffsetIsTheDevicesAtThatMoment) {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  const int expected = static_cast<int>(local.tm_gmtoff / 60);
  const double localSeconds = static_cast<double>(now) + local.tm_gmtoff;
  EXPECT_EQ(regional().utcOffsetMinutes(localSeconds), expected);
}

}  // namespace
