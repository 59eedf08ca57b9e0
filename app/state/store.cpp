// The store's state machine: creation, ticks, refreshes and their publication, selections.
#include "app/state/store.h"

#include <algorithm>
#include <cmath>

#include <QTimer>

#include "app/state/export_job.h"
#include "app/state/refresh_job.h"
#include "app/state/replace.h"
#include "app/state/serial_queue.h"
#include "app/state/status_summary.h"
#include "app/watch/log_watch.h"
#include "core/index/usage_index.h"

namespace brimwell {
namespace {

// How long a refresh runs before it shows a progress indicator; a rebuild shows it at once.
constexpr int kProgressDelayMs = 350;
constexpr double kMinuteSeconds = 60;
// A request to refresh "if needed" is dropped when the last refresh is this recent.
constexpr double kFreshSeconds = 8;
// While the logs are watched, the timer still refreshes this often, in case the kernel never
// told of a change; without a watch it tries to have one again as often.
constexpr double kSafetySeconds = 600;
// The longest the timer sleeps: it measures elapsed time, which stops while the machine
// sleeps, and the wall clock may be set; an hourly look catches up with both.
constexpr double kLongestSleepSeconds = 3600;
// How long after a text changes, or the reports go stale, the timer wakes: the clock the
// timer counts by and the wall clock may drift apart by a little between wake-ups.
constexpr double kAfterChangeSeconds = 0.25;
// A refresh that falls due this soon after a planned wake-up runs with it rather than waking
// the process once more.
constexpr double kCoalesceSeconds = 5;

// What a view shows of a snapshot, besides its date: equal, and nothing needs publishing.
bool sameContent(const Snapshot& a, const Snapshot& b) {
  return a.revision == b.revision && a.plans == b.plans && a.files == b.files &&
         a.skipped == b.skipped && a.invalid == b.invalid;
}

constexpr const char* kRefreshFailure =
    "Brimwell ran out of memory while it read your logs, and shows the totals of its last "
    "refresh. It tries again at the next refresh.";

}  // namespace

Store::Store(std::optional<std::filesystem::path> cache, QSettings& preferences,
             StoreEnvironment environment, QObject* parent)
    : QObject(parent),
      m_env(std::move(environment)),
      m_preferences(preferences),
      m_index(std::make_shared<UsageIndex>(m_env.home, std::move(cache))),
      m_period(m_preferences.range().value_or(Period::week)),
      m_now(m_env.clock()),
      m_calendar(m_env.calendar()),
      m_menuReports({}, m_now, m_calendar),
      m_menuPeriod(m_preferences.menuPeriod()),
      m_appearance(m_preferences.appearance()),
      m_progressDelay(new QTimer(this)),
      m_watch(std::make_unique<LogWatch>(m_env.home, m_env.watch)),
      m_queue(std::make_unique<SerialQueue>(QStringLiteral("app.quillmere.index"))) {
  if (!m_env.refresh) {
    m_env.refresh = [index = m_index](bool rebuild, const UsageIndex::Progress& progress) {
      return index->refresh(rebuild, progress);
    };
    if (!m_env.refreshChanged) {
      m_env.refreshChanged = [index = m_index](const std::vector<std::string>& changed,
                                               const UsageIndex::Progress& progress) {
        return index->refreshChanged(changed, progress);
      };
    }
  } else if (!m_env.refreshChanged) {
    m_env.refreshChanged = [refresh = m_env.refresh](const std::vector<std::string>&,
                                                     const UsageIndex::Progress& progress) {
      return refresh(false, progress);
    };
  }
  // Laid out for the stored period at once, so the dashboard never shows a row of buckets
  // that does not match its period switcher.
  m_selectedReport = m_menuReports.dashboard(m_period, m_filter);

  m_progressDelay->setObjectName(QStringLiteral("progressDelay"));
  m_progressDelay->setSingleShot(true);
  connect(m_progressDelay, &QTimer::timeout, this, [this] {
    if (m_loading) setShowRefreshProgress(true);
  });
  connect(m_watch.get(), &LogWatch::changed, this, &Store::logsChanged);
}

Store::~Store() {
  // Joins the background thread before anything it may post to goes away.
  m_queue.reset();
}

QDateTime Store::nowDateTime() const {
  return QDateTime::fromMSecsSinceEpoch(std::llround(m_now.unixSeconds() * 1000));
}

const Report& Store::menuReport() const { return m_menuReports.of(m_menuPeriod); }

bool Store::canExport() const {
  return m_snapshot && m_selectedReport.total.requests > 0 && !m_exporting && !m_rebuilding;
}

void Store::start() {
  refresh(false);
  if (m_timer) return;
  m_timer = new QTimer(this);
  m_timer->setObjectName(QStringLiteral("minuteTimer"));
  m_timer->setSingleShot(true);
  connect(m_timer, &QTimer::timeout, this, &Store::wakeUp);
  m_safetyRefreshed = m_now;
  m_timerRefreshed = m_now;
  if (!m_preferences.manual()) m_watch->start();
  armTimer();
}

bool Store::watching() const { return m_watch->healthy(); }

void Store::setWindowShown(bool shown) {
  if (!replace(m_windowShown, shown)) return;
  // A window opens on the current time. The quick summary ticked just before it opened; a
  // second tick would only delay its first frame.
  if (shown && m_env.clock().seconds - m_now.seconds > 1) {
    tick();
  } else {
    armTimer();
  }
}

void Store::setNextNotificationCheck(std::optional<Instant> moment) {
  if (replace(m_notificationCheck, moment)) armTimer();
}

Store::WakeUp Store::plannedWakeUp() const {
  WakeUp wake{m_now.advanced(kLongestSleepSeconds), false, false, true};
  const auto tickAt = [&wake](Instant moment, bool coarse) {
    if (moment < wake.at) wake = {moment, false, false, coarse};
  };
  if (m_windowShown) tickAt(m_now.advanced(kMinuteSeconds), true);
  // What the status item shows, the reports and the notifications change at a moment of
  // their own: wake just after it, not a minute later.
  tickAt(m_menuReports.validUntil().advanced(kAfterChangeSeconds), false);
  if (const auto change = statusChanges(statusInputs(*this))) {
    tickAt(change->advanced(kAfterChangeSeconds), false);
  }
  if (m_notificationCheck) tickAt(m_notificationCheck->advanced(kAfterChangeSeconds), false);
  if (m_preferences.manual()) return wake;

  WakeUp refresh{m_safetyRefreshed.advanced(kSafetySeconds), true, true, true};
  const Instant minute = m_timerRefreshed.advanced(kMinuteSeconds);
  if (!m_watch->healthy() && minute.seconds < refresh.at.seconds - kCoalesceSeconds) {
    refresh = {minute, true, false, true};
  }
  if (refresh.at < wake.at) return refresh;
  if (refresh.at.seconds <= wake.at.seconds + kCoalesceSeconds) {
    wake.refresh = true;
    wake.safety = refresh.safety;
  }
  return wake;
}

void Store::armTimer() {
  if (!m_timer) return;
  m_wake = plannedWakeUp();
  const double wait =
      std::clamp(m_wake.at.seconds - m_env.clock().seconds, 0.0, kLongestSleepSeconds);
  // A refresh or a plain minute may come a second early or late, which lets the system group
  // wake-ups; a changing text must not be shown before it changed.
  m_timer->setTimerType(m_wake.coarse ? Qt::VeryCoarseTimer : Qt::PreciseTimer);
  m_timer->start(static_cast<int>(std::llround(wait * 1000)));
}

void Store::wakeUp() {
  const WakeUp wake = m_wake;
  const bool refreshing = wake.refresh && !m_preferences.manual();
  if (refreshing) {
    m_timerRefreshed = m_env.clock();
    if (wake.safety) {
      m_safetyRefreshed = m_timerRefreshed;
      if (!m_watch->healthy()) m_watch->start();
    }
  }
  tick();  // aims the timer again
  if (refreshing) refresh(false);
}

void Store::logsChanged() {
  if (m_preferences.manual()) return;
  if (m_running) {
    m_changeQueued = true;  // the running refresh may have listed the files before the change
    return;
  }
  refreshChanged();
}

void Store::refreshChanged() {
  // A change before the first snapshot, or one the watch cannot name path by path, is for a
  // walk of the home to find.
  std::optional<std::vector<std::string>> changed = m_watch->takeChanges();
  if (!m_snapshot || !m_watch->healthy() || !changed) {
    refresh(false);
    return;
  }
  startRefresh(false, std::move(changed));
}

void Store::tick() {
  // One calendar a tick (building one reads the system's zone): the reports' test and the
  // limit notifications, which run on `nowChanged`, share it.
  m_calendar = m_env.calendar();
  setNow(m_env.clock());
  if (!m_menuReports.valid(m_now, m_calendar)) reloadReport(std::nullopt);
  redrawStatus();
}

void Store::refreshIfNeeded() {
  tick();
  if (m_preferences.manual()) return;
  const Instant last = m_snapshot ? m_snapshot->date : Instant::distantPast();
  if (m_now.seconds - last.seconds > kFreshSeconds) refresh(false);
}

void Store::refresh(bool rebuild) {
  if (m_running) {
    m_rebuildRequested = m_rebuildRequested || rebuild;
    // A refresh of changed paths is no answer to one asked for: it looks at less.
    m_wholeRequested = m_wholeRequested || !m_loading;
    return;
  }
  m_watch->takeChanges();  // a whole refresh finds them all
  startRefresh(rebuild, std::nullopt);
}

void Store::startRefresh(bool rebuild, std::optional<std::vector<std::string>> changed) {
  m_changeQueued = false;  // this refresh sees every change made so far
  m_wholeRequested = false;
  m_running = true;
  // A refresh of what the watch saw change is the logs' own news, not something anyone
  // asked for or waits on: it takes milliseconds, and showing it (`loading` on and off, the
  // progress timer) would only wake every view and the desktop's menus for nothing.
  if (!changed) {
    setLoading(true);
    setRebuilding(rebuild);
    setProgress(0);
    // The first load has nothing on screen to keep; its own view shows the progress.
    if (m_snapshot) m_progressDelay->start(rebuild ? 0 : kProgressDelayMs);
  }

  RefreshJob job{rebuild,
                 !m_snapshot || rebuild,
                 m_snapshot ? std::optional(m_snapshot->revision) : std::nullopt,
                 m_menuReports,
                 m_env.refresh,
                 std::move(changed),
                 m_env.refreshChanged,
                 m_env.clock,
                 m_env.calendar};
  // The job runs on the queue's thread; it reaches the store only through queued calls,
  // which the store's destructor (joining the thread first) keeps valid.
  m_queue->submit([this, job = std::move(job)] {
    RefreshResult result = job.run([this](double fraction) {
      QMetaObject::invokeMethod(
          this, [this, fraction] { setProgress(fraction); }, Qt::QueuedConnection);
    });
    QMetaObject::invokeMethod(
        this, [this, result = std::move(result)]() mutable { publish(std::move(result)); },
        Qt::QueuedConnection);
  });
}

void Store::publish(RefreshResult result) {
  m_running = false;
  m_progressDelay->stop();
  setShowRefreshProgress(false);
  setRebuilding(false);
  if (result.snapshot.outOfMemory) {
    publishFailure();
    return;
  }
  m_refreshFailed = false;
  // A refresh that found nothing new keeps the views as they are (reports that went stale are
  // built again all the same): only the snapshot's date, which the freshness test reads,
  // moves on.
  const bool changed = !m_snapshot || !sameContent(*m_snapshot, result.snapshot);
  m_snapshot = std::move(result.snapshot);
  if (changed) emit snapshotChanged();
  setNow(result.finished);
  if (result.prepared) reloadReport(std::move(result.prepared));
  setLoading(false);
  updateCanExport();
  redrawStatus();
  startQueued();
}

// What was asked for while a refresh ran, once it is done: a rebuild, else a whole refresh,
// else one of what the watch saw change meanwhile.
void Store::startQueued() {
  if (m_rebuildRequested) {
    m_rebuildRequested = false;
    refresh(true);
  } else if (m_wholeRequested) {
    refresh(false);
  } else if (m_changeQueued) {
    refreshChanged();
  }
}

// Keeps the snapshot on screen and says so once, not again for every failure that follows
// (a refresh is tried each minute); the next trigger refreshes as usual.
void Store::publishFailure() {
  m_running = false;
  if (!m_refreshFailed) {
    m_refreshFailed = true;
    m_failure = QString::fromUtf8(kRefreshFailure);
    m_failureTitle = QStringLiteral("Refresh Failed");
    emit failureChanged();
  }
  setLoading(false);
  updateCanExport();
  startQueued();
}

void Store::reloadReport(std::optional<MenuReports> prepared) {
  if (prepared) {
    m_menuReports = std::move(*prepared);
  } else if (m_snapshot) {
    m_menuReports = m_menuReports.updated(*m_snapshot, m_now, m_calendar);
  } else {
    m_menuReports = MenuReports({}, m_now, m_calendar);
  }
  emit menuReportsChanged();
  emit menuReportChanged();
  reloadDashboard();
}

void Store::reloadDashboard() {
  m_selectedReport = m_menuReports.dashboard(m_period, m_filter);
  emit selectedReportChanged();
  updateCanExport();
}

void Store::setPeriod(Period period) {
  if (!replace(m_period, period)) return;
  m_preferences.setRange(period);
  emit periodChanged();
  reloadDashboard();
}

void Store::select(std::optional<Provider> provider) {
  if (provider == m_filter) return;
  setFilter(provider);
  reloadDashboard();
}

void Store::selectProvider(qml::ProviderEnum::Value provider) {
  if (const auto chosen = qml::fromQml(provider)) select(chosen);
}

void Store::setQmlMenuPeriod(qml::MenuPeriodEnum::Value period) {
  if (const auto chosen = qml::fromQml(period)) setMenuPeriod(*chosen);
}

void Store::setQmlAppearance(qml::AppearanceModeEnum::Value mode) {
  if (const auto chosen = qml::fromQml(mode)) setAppearance(*chosen);
}

void Store::setMenuPeriod(MenuPeriod period) {
  if (!replace(m_menuPeriod, period)) return;
  m_preferences.setMenuPeriod(period);
  emit menuPeriodChanged();
  emit menuReportChanged();
  redrawStatus();
}

void Store::setShowPreferences(bool shown) {
  if (!replace(m_showPreferences, shown)) return;
  emit showPreferencesChanged();
}

void Store::setFilter(std::optional<Provider> provider) {
  if (!replace(m_filter, provider)) return;
  emit filterChanged();
}

void Store::setFailure(const QString& message) {
  if (message == m_failure) return;
  // Only the export sets a message through here; a refresh sets its own (publishFailure).
  if (!message.isEmpty()) m_failureTitle = QStringLiteral("Export Failed");
  if (!replace(m_failure, message)) return;
  emit failureChanged();
}

void Store::setCost(bool cost) {
  if (!replace(m_cost, cost)) return;
  emit costChanged();
}

void Store::setAppearance(AppearanceMode mode) {
  if (!replace(m_appearance, mode)) return;
  m_preferences.setAppearance(mode);
  emit appearanceChanged();
}

void Store::setBar(int mode) {
  if (mode == bar()) return;
  m_preferences.setBar(mode);
  emit barChanged();
  redrawStatus();
}

void Store::setUsed(bool used) {
  if (used == this->used()) return;
  m_preferences.setUsed(used);
  emit usedChanged();
  redrawStatus();
}

void Store::setAuto(bool automatic) {
  if (automatic == isAuto()) return;
  m_preferences.setManual(!automatic);
  emit autoChanged();
  if (!m_timer) return;  // not started: start() decides
  if (automatic) {
    m_watch->start();
    refreshIfNeeded();  // what was written while nothing looked
  } else {
    m_watch->stop();
    m_changeQueued = false;
    armTimer();  // no refreshes to wake for
  }
}

void Store::setNotifyAt(int threshold) {
  if (threshold == notifyAt() ||
      std::ranges::find(kNotificationThresholds, threshold) == std::end(kNotificationThresholds)) {
    return;
  }
  m_preferences.setNotifyAt(threshold);
  emit notifyAtChanged();
}

void Store::setNotifyResets(bool notify) {
  if (notify == notifyResets()) return;
  m_preferences.setNotifyResets(notify);
  emit notifyResetsChanged();
}

void Store::setLoading(bool loading) {
  if (!replace(m_loading, loading)) return;
  emit loadingChanged();
}

void Store::setRebuilding(bool rebuilding) {
  if (!replace(m_rebuilding, rebuilding)) return;
  emit rebuildingChanged();
  updateCanExport();
}

void Store::setExporting(bool exporting) {
  if (!replace(m_exporting, exporting)) return;
  emit exportingChanged();
  updateCanExport();
}

void Store::setShowRefreshProgress(bool shown) {
  if (!replace(m_showRefreshProgress, shown)) return;
  emit showRefreshProgressChanged();
}

void Store::setProgress(double fraction) {
  if (!replace(m_progress, fraction)) return;
  emit progressChanged();
}

void Store::setNow(Instant now) {
  if (!replace(m_now, now)) return;
  emit nowChanged();
}

void Store::updateCanExport() {
  if (!replace(m_canExport, canExport())) return;
  emit canExportChanged();
}

void Store::redrawStatus() {
  emit statusRedrawNeeded();
  armTimer();  // what the item shows next may change at another moment now
}

}  // namespace brimwell
