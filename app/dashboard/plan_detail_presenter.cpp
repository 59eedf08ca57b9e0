// The rows and texts of a plan's popover.
#include "app/dashboard/plan_detail_presenter.h"

#include "app/kit/provider_limits.h"
#include "app/state/date_text.h"
#include "app/state/model_text.h"
#include "app/state/number_text.h"

namespace brimwell {

// Fills a plan's popover from one reading of the provider's limits. The single texts and flags are
// gathered in a State and compared with the last one, so changed is emitted only on a difference,
// while the window rows go to their model on each update. The constructor runs update() once, so
// the properties hold values from the start.
PlanDetailPresenter::PlanDetailPresenter(QObject* parent) : ProviderPresenter(parent) { update(); }

QString PlanDetailPresenter::hint() const { return updateHint(provider()); }

void PlanDetailPresenter::update() {
  const Store* s = store();
  // Without a store the s->now() calls below must not be reached; they rely on default limits
  // having neither a plan nor an active window.
  const ProviderLimits limits = s ? ProviderLimits::of(*s, provider()) : ProviderLimits{};

  State state;
  state.empty = limits.active.empty();
  state.hasPlan = limits.plan.has_value();
  if (limits.plan) {
    state.planName = QString::fromStdString(brimwell::planName(limits.plan->name.value_or("")));
    state.source =
        QString::fromStdString(brimwell::source(provider()) + '\n' +
                               formatted(limits.plan->observed, "MMM d 'at' h:mm a", s->now()));
  }
  state.hintShown = state.empty || limits.stale();
  if (replace(m_state, std::move(state))) emit changed();

  QList<RowListModel::Row> rows;
  for (const WindowLimit& window : limits.active) {
    using enum ActiveWindowsModel::Role;
    // Percentages become fractions for the meter: 37.4 used gives a fill of 0.374.
    rows << RowListModel::Row{
        {LabelRole, QString::fromStdString(window.label())},
        {UsedRole, QString::fromStdString(number(window.used, 1) + "% used")},
        {FractionRole, window.used / 100},
        {MarkerRole, window.elapsed(s->now()) / 100},
        {ResetsInRole, QString::fromStdString(limits.resetsText(window, s->now()))},
        {ResetDateRole,
         QString::fromStdString(formatted(window.reset, "MMM d 'at' h:mm a", s->now()))},
    };
  }
  m_windows.setRows(std::move(rows));
}

}  // namespace brimwell
