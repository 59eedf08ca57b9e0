// The activity section's texts, its content and its actions.
#include "app/dashboard/activity_presenter.h"

#include "app/dashboard/measure_text.h"
#include "app/state/date_text.h"
#include "app/state/store_enums.h"

namespace brimwell {
namespace {

// Turns the store's selected report into the texts, chip rows, controls and content choice of the
// activity view, and passes the view's clicks back to the store. User actions first drop the
// hovered bucket and then change the store; the signals listed in watch() bring the result back
// through update(), so actions don't touch the shown texts themselves. update() settles hover and
// popover before it feeds the plot, then calls updateReadout(), which also runs alone when only
// the hover moves. Change signals for single values go out only when replace() reports a
// difference.
QString text(const std::string& value) { return QString::fromStdString(value); }

}  // namespace

ActivityPresenter::ActivityPresenter(QObject* parent) : StorePresenter(parent) {
  // The texts are rebuilt before the signal is passed on, so a listener of hoverChanged already
  // reads the headline and controls of the new bucket.
  connect(&m_plot, &PlotPresenter::hoverChanged, this, [this] {
    updateReadout();
    emit hoverChanged();
  });
  // Fills in the storeless defaults: an empty report, the week period and token mode. Called from
  // a constructor, this runs the class's own override.
  update();
}

void ActivityPresenter::setComposition(bool open) {
  if (replace(m_composition, open)) emit compositionChanged();
}

void ActivityPresenter::toggleCost() {
  setHover(-1);
  if (store()) store()->setCost(!store()->cost());
}

QList<int> ActivityPresenter::periods() {
  QList<int> days;
  for (Period period : allPeriods) days << rawValue(period);
  return days;
}

// The hover is dropped even when the number names no period and the store stays as it is.
void ActivityPresenter::choosePeriod(int days) {
  setHover(-1);
  const std::optional<Period> period = periodFromRaw(days);
  if (store() && period) store()->setPeriod(*period);
}

void ActivityPresenter::toggleProvider(qml::ProviderEnum::Value provider) {
  setHover(-1);
  const std::optional<Provider> chosen = qml::fromQml(provider);
  if (!store() || !chosen) return;
  // With the filter on Codex, choosing Codex gives nullopt and so both providers; with no filter
  // or the other one, the chosen provider becomes the filter.
  store()->select(store()->filter() == chosen ? std::nullopt : chosen);
}

void ActivityPresenter::clearFilter() {
  setHover(-1);
  if (store() && store()->filter()) store()->clearFilter();
}

void ActivityPresenter::showTokens() {
  setHover(-1);
  if (store()) store()->setCost(false);
}

// Acts on the m_empty kept by the last update(), so the click does what the button's text offered,
// even if a newly computed state would differ.
void ActivityPresenter::runEmptyAction() {
  if (!store()) return;
  switch (m_empty.action) {
    case ActivityEmptyState::Action::refresh:
      store()->refresh(false);
      break;
    case ActivityEmptyState::Action::showBothProviders:
      clearFilter();
      break;
    case ActivityEmptyState::Action::showDays:
      store()->setPeriod(m_empty.period);
      break;
    case ActivityEmptyState::Action::none:
      break;
  }
}

void ActivityPresenter::watch(Store& store) {
  // A new period (setPeriod) always reloads the dashboard report, so selectedReportChanged
  // covers it; listening to periodChanged too would show the new period over the old report.
  updateOn(store, &Store::selectedReportChanged, &Store::filterChanged, &Store::costChanged,
           &Store::snapshotChanged, &Store::nowChanged, &Store::loadingChanged,
           &Store::menuReportsChanged);
}

const Report& ActivityPresenter::report() const {
  return store() ? store()->selectedReport() : m_noReport;
}

void ActivityPresenter::update() {
  const Store* s = store();
  const Report& shown = report();
  const std::optional<Provider> filter = s ? s->filter() : std::nullopt;

  // The hovered bucket belongs to one period and one filter.
  if ((m_start && shown.start != *m_start) || filter != m_filter) setHover(-1);
  m_start = shown.start;
  m_filter = filter;
  const int64_t requests = shown.total.requests;
  // Without requests the chart gives way to the empty state, so neither a hovered bar nor an open
  // breakdown may remain.
  if (requests == 0) {
    setHover(-1);
    setComposition(false);
  }

  const bool cost = s && s->cost();
  const Period period = s ? s->period() : Period::week;
  m_plot.setData(shown, period, cost);
  m_breakdown.setTotals(shown.total);
  // Needed even when the hover didn't change, because the totals, the cost mode or the clock may
  // have.
  updateReadout();
  if (replace(m_period, period)) emit periodChanged();

  Content content = Content::empty;
  if (requests != 0) {
    // True when the unpriced tokens make up the whole total: 1,200 of 1,200 gives noPricing in
    // cost mode, while 200 of 1,200 still gives the chart. Token mode shows the chart either way.
    const bool nothingPriced = shown.total.tokens.total() == shown.total.unknown;
    content = cost && nothingPriced ? Content::noPricing : Content::chart;
  }
  if (replace(m_content, content)) emit contentChanged();

  static const std::optional<Snapshot> noSnapshot;
  static const MenuReports noReports;
  ActivityEmptyState empty =
      emptyActivity(s ? s->snapshot() : noSnapshot, filter, period, s ? s->now() : Instant::now(),
                    s ? s->menuReports() : noReports);
  ActivityEmptyText view;
  view.symbolShown = empty.symbol;
  view.title = text(empty.title);
  view.message = text(empty.message);
  view.buttonShown = empty.action != ActivityEmptyState::Action::none;
  view.button = text(empty.button);
  // Only the refresh button waits for loading to end; the filter and period buttons stay usable
  // meanwhile.
  view.buttonEnabled = empty.action != ActivityEmptyState::Action::refresh || !s || !s->loading();
  // Stored before emptyStateChanged goes out, so a listener that calls runEmptyAction() gets the
  // action matching the new text. The view has taken its strings by now, so the move is harmless
  // to it.
  m_empty = std::move(empty);
  if (replace(m_emptyText, std::move(view))) emit emptyStateChanged();
}

void ActivityPresenter::updateReadout() {
  const Store* s = store();
  const Report& shown = report();
  const bool cost = s && s->cost();
  const bool today = (s ? s->period() : Period::week) == Period::today;
  const std::optional<Provider> filter = s ? s->filter() : std::nullopt;
  const std::optional<int> hover = m_plot.hoverIndex();
  // The index is checked against the current report, as the plot's hover is kept apart from it; an
  // index past the last bucket falls back to the period's totals.
  const Bucket* point = hover && *hover < static_cast<int>(shown.buckets.size())
                            ? &shown.buckets[static_cast<size_t>(*hover)]
                            : nullptr;
  const Totals& totals = point ? point->total : shown.total;
  const ProviderMap<Totals>& byProvider = point ? point->byProvider : shown.byProvider;

  ActivityHeadlineText headline;
  headline.value = text(measureValue(totals, cost));
  headline.unit = cost ? QStringLiteral("API estimate") : QStringLiteral("tokens");
  headline.accessibleLabel = text(spokenMeasure(totals, cost));
  headline.accessibleHint =
      cost ? QStringLiteral("Show tokens") : QStringLiteral("Show estimated API cost");
  headline.toolTip =
      headline.accessibleLabel + QStringLiteral("\nSwitch between tokens and estimated API cost");
  if (replace(m_headline, std::move(headline))) emit headlineChanged();

  QList<RowListModel::Row> chips;
  for (Provider provider : allProviders) {
    // Lives for the whole loop pass, because own may refer to it when the provider has no entry in
    // the shown totals.
    const Totals none;
    const Totals* found = byProvider.find(provider);
    const Totals& own = found ? *found : none;
    const QString name = text(std::string(displayName(provider)));
    // Without a filter no chip is dimmed and none is selected. With a filter on Codex, the Codex
    // chip is selected and the other one dimmed.
    const bool dimmed = filter && *filter != provider;
    const bool selected = filter == provider;
    using enum ActivityChipsModel::Role;
    chips << RowListModel::Row{
        {ProviderRole, qml::toQml(provider)},
        {NameRole, name},
        {ValueRole, dimmed ? QString() : text(measureValue(own, cost))},
        {ValueShownRole, !dimmed},
        {LabelOpacityRole, dimmed ? 0.8 : 1.0},
        {AccessibleLabelRole,
         dimmed ? name : name + QStringLiteral(", ") + text(spokenMeasure(own, cost))},
        {SelectedRole, selected},
        {ToolTipRole,
         selected ? QStringLiteral("Show both providers") : QStringLiteral("Show only ") + name},
    };
  }
  m_chips.setRows(std::move(chips));

  ActivityControls controls;
  controls.filtered = filter.has_value();
  const Instant now = s ? s->now() : Instant::now();
  // Left empty without a hovered bucket, which is what pointShown() tests. Buckets of today are
  // labelled by time of day, those of longer periods by date.
  if (point) controls.pointDate = text(formatted(point->id, today ? "h:mm a" : "EEE, MMM d", now));
  controls.periodRange =
      today ? text(formatted(now, "MMMM d"))
            : text(formatted(shown.start, "MMM d") + " \u2013 " + formatted(now, "MMM d"));
  // Uses the period's total and not the hovered bucket's, so pointing at an empty bar doesn't
  // disable the breakdown.
  controls.breakdownEnabled = shown.total.requests != 0;
  if (replace(m_controls, std::move(controls))) emit controlsChanged();
}

}  // namespace brimwell
