// Texts of a measured total.
#include "app/dashboard/measure_text.h"

#include "app/state/number_text.h"

namespace brimwell {

// Words a total in its short and its spoken form; the cost flag picks the price text or the token
// count in both.
std::string measureValue(const Totals& totals, bool cost) {
  return cost ? priceText(totals, true) : amount(totals.tokens.total());
}

std::string spokenMeasure(const Totals& totals, bool cost) {
  return cost ? priceText(totals, false) + " API estimate"
              : precise(totals.tokens.total()) + " tokens";
}

}  // namespace brimwell
