// The states and tooltips of the window's buttons.
#include "app/dashboard/window_actions_presenter.h"

#include "app/state/date_text.h"

namespace brimwell {

// Running update() here gives the tooltips their text from the start.
WindowActionsPresenter::WindowActionsPresenter(QObject* parent) : StorePresenter(parent) {
  update();
}

void WindowActionsPresenter::refresh() {
  // Passing false asks for an ordinary refresh, unlike the settings sheet's rebuild, which passes
  // true.
  if (store()) store()->refresh(false);
}

void WindowActionsPresenter::exportUsage() {
  if (store()) store()->exportUsage();
}

void WindowActionsPresenter::openSettings() {
  if (store()) store()->setShowPreferences(true);
}

void WindowActionsPresenter::watch(Store& store) {
  // These signals cover the store values that update() reads; a value read there without its
  // signal would go stale.
  updateOn(store, &Store::snapshotChanged, &Store::loadingChanged,
           &Store::showRefreshProgressChanged, &Store::exportingChanged, &Store::canExportChanged);
}

void WindowActionsPresenter::update() {
  const Store* s = store();
  State state;
  // Busy and enabled come from separate store flags, so the button can be disabled by loading
  // while no progress is shown.
  state.refreshBusy = s && s->showRefreshProgress();
  // Without a store refresh stays enabled, and refresh() then does nothing.
  state.refreshEnabled = !s || !s->loading();
  state.refreshToolTip = QStringLiteral("Refresh local usage (Ctrl+R)");
  if (s && s->snapshot()) {
    state.refreshToolTip +=
        "\nUpdated at " + QString::fromStdString(formatted(s->snapshot()->date, "h:mm a"));
  }
  state.exportBusy = s && s->exporting();
  state.exportEnabled = s && s->canExport();
  // Reads the flag set just above, so the tooltip always agrees with the button.
  state.exportToolTip = state.exportEnabled
                            ? QStringLiteral("Export selected period as CSV (Ctrl+E)")
                            : QStringLiteral("No usage to export for this selection");
  // One signal serves all the properties, and it is sent only when some part of the state differs.
  if (replace(m_state, std::move(state))) emit changed();
}

}  // namespace brimwell
