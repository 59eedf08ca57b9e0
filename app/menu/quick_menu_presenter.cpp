// The quick menu's texts and provider rows.
#include "app/menu/quick_menu_presenter.h"

#include "app/kit/provider_limits.h"
#include "app/state/date_text.h"
#include "app/state/limit_text.h"
#include "app/state/store_enums.h"

namespace brimwell {
namespace {

constexpr const char* kFullDate = "MMM d 'at' h:mm a";

// Decodes the bytes as UTF-8, which the middle dots in the detail lines below rely on.
QString text(const std::string& value) { return QString::fromStdString(value); }

}  // namespace

ProviderRowsModel::ProviderRowsModel(QObject* parent)
    : RowListModel(QMetaEnum::fromType<Role>(), parent) {}

// Fills the rows at once instead of waiting for a store signal. Called from a constructor,
// update() is this class's own version, not a subclass's override.
QuickMenuPresenter::QuickMenuPresenter(QObject* parent) : StorePresenter(parent) { update(); }

QString QuickMenuPresenter::updatedAccessibleLabel() const {
  return m_updatedTime.isEmpty() ? QString() : QStringLiteral("Updated at ") + m_updatedTime;
}

void QuickMenuPresenter::toggle(int row) {
  if (row < 0 || row >= static_cast<int>(allProviders.size())) return;
  const Provider provider = allProviders[static_cast<size_t>(row)];
  // An empty m_expanded equals no provider, so a first click expands. With row 0 open, toggle(1)
  // moves the expansion to row 1, and a second toggle(1) leaves none open.
  m_expanded = m_expanded == provider ? std::nullopt : std::optional(provider);
  updateRows();
}

void QuickMenuPresenter::selectPeriod(int days) {
  // An unknown number of days gives no period. m_period is left alone here: update() copies it
  // back from the store.
  const auto period = menuPeriodFromRaw(days);
  if (store() && period) store()->setMenuPeriod(*period);
}

void QuickMenuPresenter::refresh() {
  if (store()) store()->refresh(false);
}

void QuickMenuPresenter::openDashboard(bool settings) {
  if (!store()) return;
  // Without `settings` the preferences flag stays as it is, so a sheet already open is not closed.
  store()->showWindow();
  if (settings) store()->setShowPreferences(true);
}

void QuickMenuPresenter::watch(Store& store) {
  // Whatever update() and updateRows() read from the store needs its signal here, or the menu
  // keeps showing the old value. nowChanged keeps countdowns and staleness moving.
  updateOn(store, &Store::snapshotChanged, &Store::loadingChanged,
           &Store::showRefreshProgressChanged, &Store::progressChanged, &Store::menuPeriodChanged,
           &Store::nowChanged, &Store::usedChanged);
}

void QuickMenuPresenter::update() {
  const Store* s = store();
  // Borrowed from the store for this call only, so it must not be kept in a member.
  const Snapshot* snapshot = s && s->snapshot() ? &*s->snapshot() : nullptr;

  const QString time = snapshot ? text(formatted(snapshot->date, "h:mm a")) : QString();
  const QString toolTip =
      snapshot ? "Local usage refreshed " + text(formatted(snapshot->date, kFullDate, s->now()))
               : QString();
  bool snapshotChange = replace(m_hasSnapshot, snapshot != nullptr);
  // The |= makes each replace() run. A short-circuiting || would skip the remaining fields after
  // the first change and leave them old. The one signal follows once all four are stored.
  snapshotChange |= replace(m_updatedTime, time);
  snapshotChange |= replace(m_updatedToolTip, toolTip);
  snapshotChange |= replace(m_incomplete, snapshot != nullptr && snapshot->incomplete());
  if (snapshotChange) emit snapshotChanged();

  if (replace(m_progress, s ? s->progress() : 0.0)) emit progressChanged();
  bool refreshChange = replace(m_refreshEnabled, !s || !s->loading());
  refreshChange |= replace(m_refreshBusy, s && s->showRefreshProgress());
  if (refreshChange) emit refreshChanged();
  if (replace(m_period, rawValue(s ? s->menuPeriod() : MenuPeriod::today))) emit periodChanged();
  // Unconditional, since the rows also depend on the time and the used/left setting, which none of
  // the comparisons above cover.
  updateRows();
}

void QuickMenuPresenter::updateRows() {
  const Store* s = store();
  const bool showUsed = s && s->used();
  QList<RowListModel::Row> rows;
  for (Provider provider : allProviders) {
    // Without a store the limits are default-built. The s->now() calls below are guarded only by
    // `plan` and `first`, so they rely on such limits having neither.
    const ProviderLimits limits = s ? ProviderLimits::of(*s, provider) : ProviderLimits{};
    const WindowLimit* first = limits.first();
    const bool expanded = m_expanded == provider;
    const QString observed =
        limits.plan ? text(formatted(limits.plan->observed, kFullDate, s->now())) : QString();

    QStringList details;
    if (first) {
      details << "Resets " + text(formatted(first->reset, kFullDate, s->now()));
      // Starts at 1 because the line above already covers the first limit: three active limits
      // give three lines.
      for (size_t i = 1; i < limits.active.size(); ++i) {
        const WindowLimit& limit = limits.active[i];
        details << text(limit.label() + " \u00B7 " + limitValue(limit, showUsed) + " \u00B7 " +
                        formatted(limit.reset, "MMM d, h:mm a", s->now()));
      }
    } else {
      details << updateHint(provider);
    }

    QString message;
    // A plan without an active window means its limits have run out; no plan means nothing was
    // reported.
    if (!first) {
      message = limits.plan ? QStringLiteral("Limit data expired")
                            : QStringLiteral("No current limit data");
    }
    using enum ProviderRowsModel::Role;
    // The detail lines and the stale label are filled in even for a collapsed or fresh row, so a
    // view must check ExpandedRole and StaleRole before showing them. The meter follows the same
    // used/left choice as the text: a shown 63 gives a fraction of 0.63.
    rows << RowListModel::Row{
        {ProviderRole, qml::toQml(provider)},
        {NameRole, text(std::string(displayName(provider)))},
        {HasLimitRole, first != nullptr},
        {ValueRole, first ? text(limitValue(*first, showUsed)) : QString()},
        {MessageRole, message},
        {FractionRole, first ? shownValue(first->used, showUsed) / 100 : 0.0},
        {LimitLabelRole, first ? text(first->label()) : QString()},
        {ResetsRole, first ? text(limits.resetsText(*first, s->now())) : QString()},
        {StaleRole, first != nullptr && limits.stale()},
        {StaleLabelRole, limits.ahead() ? QStringLiteral("Limit data is dated in the future")
                                        : QStringLiteral("Limit data is over two hours old")},
        {ExpandedRole, expanded},
        {ChevronRole, expanded ? QStringLiteral("chevron.up") : QStringLiteral("chevron.down")},
        {DetailLinesRole, details},
        {HasPlanRole, limits.plan.has_value()},
        {LastReportedRole, limits.plan ? "Last reported " + observed : QString()},
        {AccessibleDescriptionRole, expanded
                                        ? QStringLiteral("Expanded. Hide subscription details")
                                        : QStringLiteral("Collapsed. Show subscription details")},
    };
  }
  m_rows.setRows(std::move(rows));
}

}  // namespace brimwell
