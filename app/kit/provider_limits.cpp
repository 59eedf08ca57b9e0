// Looking up a provider's plan and active windows in the store.
#include "app/kit/provider_limits.h"

#include "app/state/store.h"

namespace brimwell {

ProviderLimits ProviderLimits::of(const Store& store, Provider provider) {
  ProviderLimits limits;
  if (!store.snapshot()) return limits;
  const Plan* plan = store.snapshot()->plans.find(provider);
  if (plan == nullptr) return limits;
  limits.plan = *plan;
  limits.active = plan->active(store.now());
  limits.age = store.now().seconds - plan->observed.seconds;
  return limits;
}

QString updateHint(Provider provider) {
  return provider == Provider::claude
             ? QStringLiteral("Run /usage in Claude Code, then refresh Brimwell.")
             : QStringLiteral("Refresh Brimwell after your next Codex response.");
}

}  // namespace brimwell
