// Adding one running total into another.
#include "core/model/totals.h"

#include "core/model/saturating.h"

namespace brimwell {

void Totals::include(const Totals& other) {
  tokens += other.tokens;
  requests = saturatingAdd(requests, other.requests);
  dollars += other.dollars;
  unknown = saturatingAdd(unknown, other.unknown);
}

}  // namespace brimwell
