// Writing shares.
#include "app/dashboard/share_text.h"

#include <algorithm>

#include "app/state/number_text.h"

namespace brimwell {
namespace {

// The whole percentage, with the two ends kept apart from 0 and 100.
std::string wholePercent(double percent) {
  // Written as a negation so that NaN, which fails every comparison, also ends here.
  if (!(percent >= 0)) return "0%";
  if (percent > 100) return "100%";
  // Without these two cases 0.4 would round to "0%" and 99.6 to "100%".
  if (percent > 0 && percent < 1) return "<1%";
  if (percent > 99 && percent < 100) return ">99%";
  return number(percent, 0) + "%";
}

}  // namespace

std::string modelShareText(double share, bool byCost, const Totals& model) {
  // The dash needs both signs: no cost at all and some unpriced tokens.
  if (byCost && model.dollars == 0 && model.unknown > 0) return "\u2014";
  return wholePercent(share * 100);
}

std::string tableShareText(double value, double whole) {
  // Raising the divisor to 1 turns an empty table's 0 / 0 into 0.
  return wholePercent(value * 100 / std::max(whole, 1.0));
}

std::optional<std::string> cacheShareText(const Tokens& tokens) {
  const int64_t prompt = tokens.prompt();
  if (prompt < 1) return std::nullopt;
  const double share = static_cast<double>(tokens.read) * 100 / static_cast<double>(prompt);
  if (share > 0 && share < 0.1) return "<0.1%";
  // Compares the counts, because the division can round to exactly 100 when a huge prompt is one
  // token short of fully cached.
  if (share > 99.9 && tokens.read < prompt) return ">99.9%";
  return number(share, 1) + "%";
}

std::string responsesText(int64_t requests) {
  return requests == 1 ? "1 response" : precise(requests) + " responses";
}

}  // namespace brimwell
