// Looking up a provider's plan and active windows in a snapshot.
#include "app/kit/provider_limits.h"

#include "app/state/date_text.h"

namespace brimwell {

// Gathers one provider's plan, its windows active at `now` and the observation's age, and words a
// window's reset time. A null snapshot or a provider without a plan gives default limits.
ProviderLimits ProviderLimits::of(const Snapshot* snapshot, Provider provider, Instant now) {
  ProviderLimits limits;
  if (snapshot == nullptr) return limits;
  const Plan* plan = snapshot->plans.find(provider);
  if (plan == nullptr) return limits;
  limits.plan = *plan;
  limits.active = plan->active(now);
  // In seconds, and negative when observed after `now`: 940 − 1000 = −60.
  limits.age = now.seconds - plan->observed.seconds;
  return limits;
}

std::string ProviderLimits::resetsText(const WindowLimit& window, Instant now) const {
  if (ahead()) return "Dated in the future";
  return "Resets in " + remaining(window.reset, now);
}

QString updateHint(Provider provider) {
  return provider == Provider::claude
             ? QStringLiteral("Run /usage in Claude Code, then refresh Brimwell.")
             : QStringLiteral("Refresh Brimwell after your next Codex response.");
}

}  // namespace brimwell
