// A period's totals as the activity section measures them: tokens, or estimated API cost.
#pragma once

#include <string>

#include "core/model/totals.h"

namespace brimwell {

// The short form for the headline and the chips: amount of the token total ("12.3K"), or with
// `cost` the compact price text ("$12.34", "≥ $3.50", "Unpriced").
std::string measureValue(const Totals& totals, bool cost);

// The spoken form for screen readers and tooltips: "12,345 tokens", or with `cost` the full
// price text followed by " API estimate".
std::string spokenMeasure(const Totals& totals, bool cost);

}  // namespace brimwell
