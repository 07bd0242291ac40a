/*
 * Formats numbers and dates by regional convention through ICU. Each call turns the language tag
 * into a locale and builds its own ICU objects, with text converted from UTF-8 on the way in and
 * back on the way out. ICU failures are not reported to the caller: a plain fallback, an empty
 * string or zero comes back instead. A pattern from patternFor can be passed on to date.
 */
#include "platform/engine/IcuRegionalFormat.h"

#include <unicode/dcfmtsym.h>
#include <unicode/decimfmt.h>
#include <unicode/dtptngen.h>
#include <unicode/locid.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include <cmath>
#include <memory>

namespace engine {

namespace {

icu::Locale localeOf(const std::string& tag) {
  UErrorCode status = U_ZERO_ERROR;
  return icu::Locale::forLanguageTag(tag, status);
}

icu::UnicodeString unicode(std::string_view text) {
  // The length goes along because a string_view need not end in a null byte.
  return icu::UnicodeString::fromUTF8(
      icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
}

std::string utf8(const icu::UnicodeString& text) {
  std::string out;
  text.toUTF8String(out);
  return out;
}

}  // namespace

// A well-formed tag parses even if ICU has no data for it, hence the search through the available
// locales. Only the language is compared, so "es-JP" is known as soon as any Spanish locale is.
bool IcuRegionalFormat::knows(const std::string& tag) const {
  UErrorCode status = U_ZERO_ERROR;
  const icu::Locale locale = icu::Locale::forLanguageTag(tag, status);
  if (U_FAILURE(status) || locale.isBogus()) return false;
  const std::string_view language = locale.getLanguage();
  // The tag "und" parses to an empty language.
  if (language.empty()) return false;
  int32_t count = 0;
  const icu::Locale* available = icu::Locale::getAvailableLocales(count);
  for (int32_t i = 0; i < count; ++i) {
    if (language == available[i].getLanguage()) return true;
  }
  return false;
}

std::string IcuRegionalFormat::number(const std::string& tag, double value, int minDecimals,
                                      int maxDecimals, Halves halves) const {
  UErrorCode status = U_ZERO_ERROR;
  auto symbols = std::make_unique<icu::DecimalFormatSymbols>(localeOf(tag), status);
  // The format takes ownership of the symbols, hence release(). The pattern "0" keeps one digit
  // before the decimal sign, so a half shows as 0.5, not .5.
  icu::DecimalFormat format(icu::UnicodeString("0"), symbols.release(), status);
  if (U_FAILURE(status)) return std::to_string(value);
  format.setGroupingUsed(false);
  // With a minimum of 1 and a maximum of 2, 3 gives 3.0 and 3.14159 gives 3.14, with the locale's
  // own decimal sign.
  format.setMinimumFractionDigits(minDecimals);
  format.setMaximumFractionDigits(maxDecimals);
  // ICU's half-up rounds ties away from zero, also below it: to no decimals, -2.5 gives -3, while
  // half-even gives -2.
  format.setRoundingMode(halves == Halves::AwayFromZero ? icu::DecimalFormat::kRoundHalfUp
                                                        : icu::DecimalFormat::kRoundHalfEven);
  icu::UnicodeString out;
  format.format(value, out);
  return utf8(out);
}

std::string IcuRegionalFormat::decimalSign(const std::string& tag) const {
  UErrorCode status = U_ZERO_ERROR;
  icu::DecimalFormatSymbols symbols(localeOf(tag), status);
  if (U_FAILURE(status)) return ".";
  return utf8(symbols.getSymbol(icu::DecimalFormatSymbols::kDecimalSeparatorSymbol));
}

std::string IcuRegionalFormat::date(const std::string& tag, double seconds,
                                    std::string_view pattern) const {
  UErrorCode status = U_ZERO_ERROR;
  icu::SimpleDateFormat format(unicode(pattern), localeOf(tag), status);
  if (U_FAILURE(status)) return {};
  // Formatting in GMT adds no zone shift, so the seconds must already hold the wall-clock time to
  // show.
  format.setTimeZone(*icu::TimeZone::getGMT());
  icu::UnicodeString out;
  // ICU counts in milliseconds. The floor keeps times before 1970 in the right second: -0.5
  // becomes -1, which is 23:59:59 of the day before.
  format.format(std::floor(seconds) * 1000.0, out);
  return utf8(out);
}

std::string IcuRegionalFormat::patternFor(const std::string& tag, std::string_view skeleton) const {
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::DateTimePatternGenerator> generator(
      icu::DateTimePatternGenerator::createInstance(localeOf(tag), status));
  if (U_FAILURE(status)) return {};
  // The skeleton only names the wanted fields; the locale decides their order and punctuation, so
  // "yMMMd" becomes "MMM d, y" for en-US.
  icu::UnicodeString pattern = generator->getBestPattern(unicode(skeleton), status);
  return U_SUCCESS(status) ? utf8(pattern) : std::string();
}

int IcuRegionalFormat::utcOffsetMinutes(double localSeconds) const {
  std::unique_ptr<icu::TimeZone> zone(icu::TimeZone::createDefault());
  UErrorCode status = U_ZERO_ERROR;
  int32_t raw = 0;
  int32_t daylight = 0;
  // The true argument says the time is local wall time, not UTC. Raw offset and daylight saving
  // come back separately in milliseconds: three hours behind UTC is -10800000, which gives -180
  // minutes.
  zone->getOffset(localSeconds * 1000.0, true, raw, daylight, status);
  if (U_FAILURE(status)) return 0;
  return (raw + daylight) / 60000;
}

}  // namespace engine
