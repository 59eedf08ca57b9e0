// Token counts and dollar amounts as the interface shows them, always in the en_US locale.
#pragma once

#include <cstdint>
#include <string>

#include "core/model/totals.h"

#include <unicode/uversion.h>

U_NAMESPACE_BEGIN
class Locale;
U_NAMESPACE_END

namespace brimwell {

// The display locale "en_US" ("," groups thousands, "." before decimals, "-" for minus),
// whatever the user's own locale is. Created once; shared by every thread.
const icu::Locale& appLocale();

// A whole number with grouping: 1234567 → "1,234,567".
std::string precise(int64_t value);

// `value` with grouping and at most `maxFraction` (≥ 0) fraction digits, trailing zeros
// dropped, rounded half to even: number(2.5, 0) → "2", number(1.25, 1) → "1.2".
std::string number(double value, int maxFraction);

// A compact token count: "999", "1.23K", "12.3K", "1M", "2.5B", "420T"; below 1000 (negatives
// included) the plain grouped number. Counts stop at the 64-bit bound, "9,223,372T" at most.
std::string amount(int64_t count);

// A count for a table cell: the grouped number up to "999,999,999,999", the compact amount
// above, where the full form would not fit its column.
std::string cellCount(int64_t count);

// Dollars with two decimals: "$0.00", "$1,234.57", "$-3.10"; "<$0.01" for a positive amount
// that would round to nothing.
std::string usd(double dollars);

// The cost of `totals`, some of whose events may have had no price: "Unpriced" when none
// had one, "Partial" when the priced part is under a cent, otherwise the amount, prefixed
// with "≥ " when part of the usage is unpriced. `compact` shortens a million dollars and more
// to "$2.5M".
std::string priceText(const Totals& totals, bool compact);

}  // namespace brimwell
