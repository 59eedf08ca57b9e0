// Ordering the models of a report.
#include "app/dashboard/model_order.h"

#include <algorithm>

namespace brimwell {

// Turns a report's per-model totals into a sorted list, then that list into fractions of a whole.
// The shares follow the order of the list passed in, so the same byCost has to go to both calls
// for order and shares to agree.
std::vector<ModelEntry> orderedModels(const Report& report, bool byCost) {
  std::vector<ModelEntry> entries;
  entries.reserve(report.models.size());
  for (const auto& [id, totals] : report.models) entries.push_back({id, totals});
  std::stable_sort(entries.begin(), entries.end(),
                   [byCost](const ModelEntry& a, const ModelEntry& b) {
                     if (byCost && a.totals.dollars != b.totals.dollars)
                       return a.totals.dollars > b.totals.dollars;
                     const int64_t tokensA = a.totals.tokens.total();
                     const int64_t tokensB = b.totals.tokens.total();
                     if (tokensA != tokensB) return tokensA > tokensB;
                     return a.id.name < b.id.name;
                   });
  return entries;
}

std::vector<double> modelShares(const std::vector<ModelEntry>& models, const Totals& period,
                                bool byCost) {
  const auto measure = [byCost](const Totals& totals) {
    return byCost ? totals.dollars : static_cast<double>(totals.tokens.total());
  };
  // Adding up as doubles keeps token counts near the 64-bit bound from overflowing.
  double sum = 0;
  for (const ModelEntry& model : models) sum += measure(model.totals);
  // The last operand keeps the divisor above 0 when nothing was used. A floor of 1.0 suits whole
  // tokens but would distort small costs: $0.20 of $0.40 would come out as 0.2, not 0.5.
  const double whole = std::max({measure(period), sum, byCost ? 1e-12 : 1.0});
  std::vector<double> shares;
  shares.reserve(models.size());
  for (const ModelEntry& model : models) shares.push_back(measure(model.totals) / whole);
  return shares;
}

}  // namespace brimwell
