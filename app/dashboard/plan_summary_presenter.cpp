// The texts of a limits card.
#include "app/dashboard/plan_summary_presenter.h"

#include "app/kit/provider_limits.h"
#include "app/state/date_text.h"
#include "app/state/limit_text.h"
#include "app/state/model_text.h"

namespace brimwell {

// Condenses a provider's limits into the texts and ring of one card. update() starts from the
// wording for a missing limit, overwrites it when there is an active window, and emits changed
// only if the finished State differs from the last.
PlanSummaryPresenter::PlanSummaryPresenter(QObject* parent) : ProviderPresenter(parent) {
  update();
}

void PlanSummaryPresenter::update() {
  const Store* s = store();
  const ProviderLimits limits = s ? ProviderLimits::of(*s, provider()) : ProviderLimits{};
  const WindowLimit* limit = limits.first();
  const bool showUsed = s && s->used();

  State state;
  // A plan without an active window reads as expired, no plan at all as no data. The branch below
  // clears this text again once a limit is found.
  state.missing =
      limits.plan ? QStringLiteral("Limit data expired") : QStringLiteral("No limit data");
  state.summary = state.missing;
  if (limit) {
    const double shown = shownValue(limit->used, showUsed);
    const std::string label = limit->label();
    const std::string resets = limits.resetsText(*limit, s->now());
    // Relies on an active window existing only together with a plan.
    const std::string plan = limits.plan->name ? planName(*limits.plan->name) : std::string();
    const std::string line = plan.empty() ? label : plan + " \u00B7 " + label;

    state.hasLimit = true;
    // The sweep derives from this too: a shown value of 63 gives 0.63 and an arc of 226.8 degrees.
    state.fraction = shown / 100;
    state.percent = QString::fromStdString(percentText(shown));
    state.unit = showUsed ? QStringLiteral("used") : QStringLiteral("left");
    state.planLine = QString::fromStdString(line);
    if (limits.active.size() > 1) state.more = QStringLiteral("+%1").arg(limits.active.size() - 1);
    state.stale = limits.stale();
    state.resets = QString::fromStdString(resets);
    state.missing.clear();

    QStringList spoken;
    // An unnamed plan is left out, so the joined text does not begin with a comma.
    if (!plan.empty()) spoken << QString::fromStdString(plan);
    spoken << QString::fromStdString(label) << QString::fromStdString(limitValue(*limit, showUsed))
           << QString::fromStdString(resets);
    if (state.stale) {
      spoken << "Last updated " + QString::fromStdString(formatted(limits.plan->observed,
                                                                   "MMM d 'at' h:mm a", s->now()));
    }
    state.summary = spoken.join(QStringLiteral(", "));
  }
  if (replace(m_state, std::move(state))) emit changed();
}

}  // namespace brimwell
