// Shares of a whole as the model list and the token tables write them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "core/model/tokens.h"
#include "core/model/totals.h"

namespace brimwell {

// A model row's percentage for `share` (0...1) of the period: "—" for a model without any
// published price when the list is ordered by cost, "<1%" and ">99%" for the slivers next to
// the ends, otherwise the whole percentage ("42%"); a share past 1 (no list computes one)
// still reads "100%".
std::string modelShareText(double share, bool byCost, const Totals& model);

// A token table row's percentage of `value` in a table of `whole` tokens: "<1%", ">99%" or the
// whole percentage, never past "100%"; "0%" for an empty table.
std::string tableShareText(double value, double whole);

// The share of the prompt that was read from the cache, with one decimal at most: "<0.1%",
// ">99.9%" (only while some of the prompt was not cached), "37.5%", "100%". Absent when
// there was no prompt at all.
std::optional<std::string> cacheShareText(const Tokens& tokens);

// "1 response", otherwise the grouped count and "responses" ("0 responses", "1,234 responses").
std::string responsesText(int64_t requests);

}  // namespace brimwell
