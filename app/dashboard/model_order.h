// The order of the model list and each model's share of the period.
#pragma once

#include <vector>

#include "core/model/event.h"
#include "core/model/report.h"
#include "core/model/totals.h"

namespace brimwell {

struct ModelEntry {
  ModelID id;
  Totals totals;
};

// The models of `report`, highest first: by dollars when `byCost` (models of equal cost by
// tokens), otherwise by tokens; equal ones by name in plain byte order. The sort is stable
// and never compares providers, so one name under both providers keeps the order in which
// the report's map lists them.
std::vector<ModelEntry> orderedModels(const Report& report, bool byCost);

// Each model's part of the period, 0...1, in the order of `models`: of the dollars when
// `byCost`, else of the tokens. The whole is the larger of the period's total and the sum of
// the models' totals: token totals stop at the 64-bit bound, and a period that stopped there
// is less than its parts, whose shares must still not add up past 1. A period of no dollars
// (or no tokens) gives every model 0.
std::vector<double> modelShares(const std::vector<ModelEntry>& models, const Totals& period,
                                bool byCost);

}  // namespace brimwell
