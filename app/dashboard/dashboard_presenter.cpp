// The dashboard's layout and frame texts.
#include "app/dashboard/dashboard_presenter.h"

#include <algorithm>

#include "app/state/number_text.h"

namespace brimwell {

// Computes the dashboard's frame from two independent sources. The visible height, set by the
// view, drives the layout getters through layoutChanged; the store drives m_state, which update()
// rebuilds whole and announces with a single changed signal if it differs.
DashboardPresenter::DashboardPresenter(QObject* parent) : StorePresenter(parent) { update(); }

void DashboardPresenter::setVisibleHeight(double height) {
  if (height == m_visibleHeight) return;
  m_visibleHeight = height;
  emit layoutChanged();
}

double DashboardPresenter::plotHeight() const {
  // A height of 650 gives 175.5; 580 would give 156.6 and is raised to 161, and 1400 would give
  // 378 and is cut to 340.
  return std::clamp(m_visibleHeight * kPlotShare, kPlotMinimum, kPlotMaximum);
}

void DashboardPresenter::dismissFailure() {
  if (store()) store()->setFailure({});
}

double DashboardPresenter::scrollToReveal(double contentY, double viewHeight, double top,
                                          double bottom) {
  // Tested first, so a span taller than the view shows its top and not its end. With the view at
  // 100 and 400 high, a span of 450 to 560 scrolls to 160.
  if (top < contentY || bottom - top > viewHeight) return top;
  if (bottom > contentY + viewHeight) return bottom - viewHeight;
  return contentY;
}

void DashboardPresenter::watch(Store& store) {
  updateOn(store, &Store::snapshotChanged, &Store::progressChanged, &Store::rebuildingChanged,
           &Store::selectedReportChanged, &Store::failureChanged);
}

void DashboardPresenter::update() {
  const Store* s = store();
  const Snapshot* snapshot = s && s->snapshot() ? &*s->snapshot() : nullptr;
  State state;
  state.hasSnapshot = snapshot != nullptr;
  state.progress = s ? s->progress() : 0;
  state.rebuilding = s && s->rebuilding();
  state.incomplete = snapshot && snapshot->incomplete();
  if (state.incomplete) {
    state.warning = QString::fromStdString(
        "Totals may be incomplete. Skipped files: " + precise(snapshot->skipped) +
        " \u00B7 Invalid records: " + precise(snapshot->invalid));
  }
  state.hasModels = s && !s->selectedReport().models.empty();
  state.failure = s ? s->failure() : QString();
  state.failureTitle = s ? s->failureTitle() : QString();
  if (replace(m_state, std::move(state))) emit changed();
}

}  // namespace brimwell
