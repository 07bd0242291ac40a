#pragma once

#include <string>
#include <string_view>

namespace engine {

// Numbers and dates as a region writes them, by BCP 47 tag ("pt-BR" writes 72,5; "en-US" 72.5).
// Every call but knows() takes a tag that it knows. Time stamps are seconds since 1970 read on
// the local clock: they are written as they are, with no time zone applied.
//
//   const RegionalFormat& regional = RegionalFormat::system();
//   regional.number("pt-BR", 72.46, 1, 1, RegionalFormat::Halves::AwayFromZero);  // "72,5"
//   regional.date("pt-BR", 0, "dd/MM/yyyy HH:mm");                                 // "01/01/1970
//   00:00"
class RegionalFormat {
 public:
  // Which way a number that lies halfway between two written forms goes.
  enum class Halves { AwayFromZero, ToEven };

  virtual ~RegionalFormat() = default;

  // The formats this build has: ICU's.
  static const RegionalFormat& system();

  // Whether the tag names a language whose formats are known.
  virtual bool knows(const std::string& tag) const = 0;
  // The value with minDecimals to maxDecimals decimals, no grouping.
  virtual std::string number(const std::string& tag, double value, int minDecimals, int maxDecimals,
                             Halves halves) const = 0;
  // The sign between the whole part and the decimals ("," for pt-BR).
  virtual std::string decimalSign(const std::string& tag) const = 0;
  // The moment written by a date pattern of fixed fields ("dd/MM/yyyy HH:mm").
  virtual std::string date(const std::string& tag, double seconds,
                           std::string_view pattern) const = 0;
  // The region's date pattern for the fields of a skeleton ("ddMM" gives "dd/MM" for pt-BR);
  // empty when it has none.
  virtual std::string patternFor(const std::string& tag, std::string_view skeleton) const = 0;
  // The device's offset from UTC, in minutes, at a moment of its local clock.
  virtual int utcOffsetMinutes(double localSeconds) const = 0;
};

}  // namespace engine
