// Number formatting on ICU's number formatter, built afresh for every call.
#include "app/state/number_text.h"

#include <unicode/locid.h>
#include <unicode/numberformatter.h>

namespace brimwell {
namespace {

namespace unum = icu::number;

// The en_US formatter with grouping, half-even rounding and the given fraction digits.
unum::LocalizedNumberFormatter formatter(const unum::Precision& precision) {
  return unum::NumberFormatter::withLocale(appLocale())
      .precision(precision)
      .roundingMode(UNUM_ROUND_HALFEVEN);
}

std::string utf8(const unum::FormattedNumber& formatted, UErrorCode& status) {
  const icu::UnicodeString text = formatted.toString(status);
  std::string result;
  if (U_SUCCESS(status)) text.toUTF8String(result);
  return result;
}

// Integers go through the formatter as integers, exact beyond 2^53.
std::string format(const unum::Precision& precision, int64_t value) {
  UErrorCode status = U_ZERO_ERROR;
  return utf8(formatter(precision).formatInt(value, status), status);
}

std::string format(const unum::Precision& precision, double value) {
  UErrorCode status = U_ZERO_ERROR;
  return utf8(formatter(precision).formatDouble(value, status), status);
}

// Whole dollars for the compact form, without the undefined behaviour of converting an
// out-of-range double.
int64_t truncatedDollars(double dollars) {
  if (!(dollars < 9.2e18)) return INT64_MAX;
  return static_cast<int64_t>(dollars);
}

}  // namespace

const icu::Locale& appLocale() {
  static const icu::Locale locale("en_US");
  return locale;
}

std::string precise(int64_t value) { return format(unum::Precision::integer(), value); }

std::string number(double value, int maxFraction) {
  return format(unum::Precision::minMaxFraction(0, maxFraction), value);
}

std::string amount(int64_t count) {
  struct Unit {
    int64_t threshold;  // counts above this use the unit, so that 999,950 reads 1M, not 1,000K
    double value;
    const char* suffix;
  };
  static constexpr Unit kUnits[] = {
      {999'949'999'999, 1e12, "T"},
      {999'949'999, 1e9, "B"},
      {999'949, 1e6, "M"},
      {999, 1e3, "K"},
  };
  for (const Unit& unit : kUnits) {
    if (count > unit.threshold) {
      const double v = static_cast<double>(count) / unit.value;
      return number(v, v < 10 ? 2 : 1) + unit.suffix;
    }
  }
  return precise(count);
}

std::string usd(double dollars) {
  if (dollars > 0 && dollars < 0.01) return "<$0.01";
  std::string text = "$";
  text += format(unum::Precision::fixedFraction(2), dollars);
  return text;
}

std::string priceText(const Totals& totals, bool compact) {
  if (totals.unknown >= 1) {
    if (totals.unknown == totals.tokens.total()) return "Unpriced";
    if (totals.dollars < 0.01) return "Partial";
  }
  std::string text = totals.unknown > 0 ? "\u2265 " : "";
  if (compact && totals.dollars >= 1'000'000) {
    text += '$';
    text += amount(truncatedDollars(totals.dollars));
  } else {
    text += usd(totals.dollars);
  }
  return text;
}

}  // namespace brimwell
