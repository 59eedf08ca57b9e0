// Ordering the models of a report.
#include "app/dashboard/model_order.h"

#include <algorithm>

namespace brimwell {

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

double modelShare(const Totals& model, const Totals& period, bool byCost) {
  if (byCost) return model.dollars / std::max(period.dollars, 1e-12);
  return static_cast<double>(model.tokens.total()) /
         static_cast<double>(std::max<int64_t>(period.tokens.total(), 1));
}

}  // namespace brimwell
