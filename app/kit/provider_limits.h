// What the views know about one provider's subscription limits at the store's `now`.
#pragma once

#include <optional>
#include <vector>

#include <QString>

#include "core/model/plan.h"
#include "core/model/provider.h"
#include "core/model/window_limit.h"

namespace brimwell {

class Store;

// The provider's plan in the current snapshot and its windows that have not reset yet. The
// first active window is the one rows, cards and the status item describe.
struct ProviderLimits {
  // Limit data older than this is marked stale (two hours).
  static constexpr double kStaleSeconds = 7200;

  std::optional<Plan> plan;         // absent: no snapshot, or no plan for the provider
  std::vector<WindowLimit> active;  // plan->active(now), in its order
  double age = 0;                   // seconds from the plan's observation to `now`

  static ProviderLimits of(const Store& store, Provider provider);

  const WindowLimit* first() const { return active.empty() ? nullptr : &active.front(); }
  // Observed more than two hours before `now`; exactly two hours is still fresh.
  bool stale() const { return plan && age > kStaleSeconds; }
};

// What to do for fresh limit data when a provider has none that is current.
QString updateHint(Provider provider);

}  // namespace brimwell
