// What the views read from the store's current state: the status item's summary and a
// provider's limits. Kept apart from their pure forms, which the terminal commands use
// without a store.
#include "app/kit/provider_limits.h"
#include "app/state/status_summary.h"
#include "app/state/store.h"

namespace brimwell {

StatusInputs statusInputs(const Store& store) {
  return StatusInputs{.snapshot = store.snapshot(),
                      .now = store.now(),
                      .reports = store.menuReports(),
                      .days = rawValue(store.menuPeriod()),
                      .bar = store.bar(),
                      .used = store.used()};
}

StatusSummary statusSummary(const Store& store, const TextWidth& width) {
  return statusSummary(statusInputs(store), width);
}

ProviderLimits ProviderLimits::of(const Store& store, Provider provider) {
  return of(store.snapshot() ? &*store.snapshot() : nullptr, provider, store.now());
}

}  // namespace brimwell
