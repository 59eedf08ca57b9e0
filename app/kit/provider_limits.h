// What the views know about one provider's subscription limits at the store's `now`.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include <QString>

#include "app/state/limit_text.h"
#include "core/index/snapshot.h"
#include "core/model/plan.h"
#include "core/model/provider.h"
#include "core/model/window_limit.h"

namespace brimwell {

class Store;

// The provider's plan in the current snapshot and its windows that have not reset yet. The
// first active window is the one rows, cards and the status item describe.
struct ProviderLimits {
  std::optional<Plan> plan;         // absent: no snapshot, or no plan for the provider
  std::vector<WindowLimit> active;  // plan->active(now), in its order
  double age = 0;                   // seconds from the plan's observation to `now`

  static ProviderLimits of(const Store& store, Provider provider);
  // The same for any snapshot (none: no plan) at `now`.
  static ProviderLimits of(const Snapshot* snapshot, Provider provider, Instant now);

  const WindowLimit* first() const { return active.empty() ? nullptr : &active.front(); }
  // Observed more than two hours before `now` (exactly two hours is still fresh), or stamped
  // more than ten minutes after it.
  bool stale() const { return plan && limitDataStale(age); }
  // Stamped more than ten minutes after `now`.
  bool ahead() const { return plan && limitDataAhead(age); }
  // "Resets in 2d 5h" for `window`, or for data stamped ahead, that it is: its reset times are
  // as doubtful as its stamp.
  std::string resetsText(const WindowLimit& window, Instant now) const;
};

// What to do for fresh limit data when a provider has none that is current.
QString updateHint(Provider provider);

}  // namespace brimwell
