#pragma once

#include "platform/engine/RegionalFormat.h"

namespace engine {

// Regional formats from ICU's locale data. A language it has no formats for is not known, so
// that its numbers never come out silently in the root format.
class IcuRegionalFormat : public RegionalFormat {
 public:
  bool knows(const std::string& tag) const override;
  std::string number(const std::string& tag, double value, int minDecimals, int maxDecimals,
                     Halves halves) const override;
  std::string decimalSign(const std::string& tag) const override;
  std::string date(const std::string& tag, double seconds, std::string_view pattern) const override;
  std::string patternFor(const std::string& tag, std::string_view skeleton) const override;
  int utcOffsetMinutes(double localSeconds) const override;
};

}  // namespace engine
