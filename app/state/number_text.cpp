// Number formatting on ICU's number formatter, one kept per precision.
#include "app/state/number_text.h"

#include <vector>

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

// ICU works out a formatter's patterns and symbols when it first formats with it, which costs
// far more than formatting; the views format hundreds of numbers per redraw. So the formatters
// are made once and shared: a LocalizedNumberFormatter is immutable and safe to use from any
// thread.
constexpr int kKeptFractions = 6;

const unum::LocalizedNumberFormatter& integerFormatter() {
  static const unum::LocalizedNumberFormatter kept = formatter(unum::Precision::integer());
  return kept;
}

// The formatter of at most `maxFraction` fraction digits, for 0 to kKeptFractions.
const unum::LocalizedNumberFormatter& fractionFormatter(int maxFraction) {
  static const std::vector<unum::LocalizedNumberFormatter> kept = [] {
    std::vector<unum::LocalizedNumberFormatter> formatters;
    for (int digits = 0; digits <= kKeptFractions; ++digits) {
      formatters.push_back(formatter(unum::Precision::minMaxFraction(0, digits)));
    }
    return formatters;
  }();
  return kept[static_cast<size_t>(maxFraction)];
}

// Exactly two fraction digits, for dollars.
const unum::LocalizedNumberFormatter& centsFormatter() {
  static const unum::LocalizedNumberFormatter kept = formatter(unum::Precision::fixedFraction(2));
  return kept;
}

std::string utf8(const unum::FormattedNumber& formatted, UErrorCode& status) {
  const icu::UnicodeString text = formatted.toString(status);
  std::string result;
  if (U_SUCCESS(status)) text.toUTF8String(result);
  return result;
}

// Integers go through the formatter as integers, exact beyond 2^53.
std::string format(const unum::LocalizedNumberFormatter& formatter, int64_t value) {
  UErrorCode status = U_ZERO_ERROR;
  return utf8(formatter.formatInt(value, status), status);
}

std::string format(const unum::LocalizedNumberFormatter& formatter, double value) {
  UErrorCode status = U_ZERO_ERROR;
  return utf8(formatter.formatDouble(value, status), status);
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

std::string precise(int64_t value) { return format(integerFormatter(), value); }

std::string number(double value, int maxFraction) {
  if (maxFraction >= 0 && maxFraction <= kKeptFractions) {
    return format(fractionFormatter(maxFraction), value);
  }
  return format(formatter(unum::Precision::minMaxFraction(0, maxFraction)), value);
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

std::string cellCount(int64_t count) {
  return count <= 999'999'999'999 ? precise(count) : amount(count);
}

std::string usd(double dollars) {
  if (dollars > 0 && dollars < 0.01) return "<$0.01";
  std::string text = "$";
  text += format(centsFormatter(), dollars);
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
