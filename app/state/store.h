// The observable application state: refresh scheduling, reports, preferences, export.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>

#include <QtQml/qqmlregistration.h>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <QUrl>

#include "app/state/appearance_mode.h"
#include "app/state/menu_period.h"
#include "app/state/menu_reports.h"
#include "app/state/period.h"
#include "app/state/preferences.h"
#include "app/state/qml_singleton.h"
#include "app/state/store_enums.h"
#include "app/state/store_environment.h"
#include "core/index/snapshot.h"
#include "core/model/calendar.h"
#include "core/model/instant.h"
#include "core/model/provider.h"
#include "core/model/report.h"

class QSettings;
class QTimer;

namespace brimwell {

struct ExportJob;
struct RefreshResult;
class LogWatch;
class SerialQueue;
class UsageIndex;

// The one object every view and the status item read from and every command goes through.
// It owns the usage index and the background queue "app.quillmere.index" that refreshes it,
// publishes each refresh with freshly built reports, and holds the preferences and the
// dashboard's selection. Everything here is called, read and notified on the main thread,
// which never waits for the background work (except when the store is destroyed).
//
// QML sees it as the singleton `Store` with plain properties (the report data reaches views
// through presenters); C++ callers and tests use the typed getters below.
class Store : public QObject, public QmlSingleton<Store> {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  Q_PROPERTY(bool hasSnapshot READ hasSnapshot NOTIFY snapshotChanged)
  Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
  Q_PROPERTY(bool rebuilding READ rebuilding NOTIFY rebuildingChanged)
  Q_PROPERTY(bool exporting READ exporting NOTIFY exportingChanged)
  Q_PROPERTY(bool showRefreshProgress READ showRefreshProgress NOTIFY showRefreshProgressChanged)
  Q_PROPERTY(double progress READ progress NOTIFY progressChanged)
  Q_PROPERTY(bool showPreferences READ showPreferences WRITE setShowPreferences NOTIFY
                 showPreferencesChanged)
  Q_PROPERTY(QDateTime now READ nowDateTime NOTIFY nowChanged)
  Q_PROPERTY(QString failure READ failure WRITE setFailure NOTIFY failureChanged)
  Q_PROPERTY(bool cost READ cost WRITE setCost NOTIFY costChanged)
  Q_PROPERTY(brimwell::qml::MenuPeriodEnum::Value menuPeriod READ qmlMenuPeriod WRITE
                 setQmlMenuPeriod NOTIFY menuPeriodChanged)
  Q_PROPERTY(brimwell::qml::AppearanceModeEnum::Value appearance READ qmlAppearance WRITE
                 setQmlAppearance NOTIFY appearanceChanged)
  Q_PROPERTY(int bar READ bar WRITE setBar NOTIFY barChanged)
  Q_PROPERTY(bool used READ used WRITE setUsed NOTIFY usedChanged)
  Q_PROPERTY(bool auto READ isAuto WRITE setAuto NOTIFY autoChanged)
  Q_PROPERTY(int notifyAt READ notifyAt WRITE setNotifyAt NOTIFY notifyAtChanged)
  Q_PROPERTY(bool notifyResets READ notifyResets WRITE setNotifyResets NOTIFY notifyResetsChanged)
  Q_PROPERTY(bool canExport READ canExport NOTIFY canExportChanged)

 public:
  // `cache` is the index cache directory (absent: nothing persisted); `preferences` must
  // outlive the store. Reads the preferences and lays out empty reports; starts nothing.
  Store(std::optional<std::filesystem::path> cache, QSettings& preferences,
        StoreEnvironment environment, QObject* parent = nullptr);
  // Waits for a running refresh to finish, so that its thread never outlives the store.
  ~Store() override;

  const std::optional<Snapshot>& snapshot() const { return m_snapshot; }
  bool hasSnapshot() const { return m_snapshot.has_value(); }
  bool loading() const { return m_loading; }
  // A refresh is running, whether `loading` shows it or not (the watch's refreshes).
  bool refreshing() const { return m_running; }
  bool rebuilding() const { return m_rebuilding; }
  bool exporting() const { return m_exporting; }
  bool showRefreshProgress() const { return m_showRefreshProgress; }
  double progress() const { return m_progress; }
  bool showPreferences() const { return m_showPreferences; }
  Period period() const { return m_period; }
  std::optional<Provider> filter() const { return m_filter; }
  Instant now() const { return m_now; }
  QDateTime nowDateTime() const;
  // The user's calendar as of the last tick: built once a tick, for everything that runs on it.
  const Calendar& calendar() const { return m_calendar; }
  QString failure() const { return m_failure; }
  // What `failure` is about: "Export Failed", or "Refresh Failed" for a refresh that ran out
  // of memory (the store then keeps the snapshot it had and tries again at the next refresh).
  QString failureTitle() const { return m_failureTitle; }
  bool cost() const { return m_cost; }
  const Report& selectedReport() const { return m_selectedReport; }
  const MenuReports& menuReports() const { return m_menuReports; }
  MenuPeriod menuPeriod() const { return m_menuPeriod; }
  AppearanceMode appearance() const { return m_appearance; }
  // The today, week or month report, per the menu period.
  const Report& menuReport() const;
  int bar() const { return m_preferences.bar(); }
  bool used() const { return m_preferences.used(); }
  bool isAuto() const { return !m_preferences.manual(); }
  // The used share that a limit notification warns at (75 or 90), 0 for none.
  int notifyAt() const { return m_preferences.notifyAt(); }
  // Whether a notification tells that a used-up limit window has reset.
  bool notifyResets() const { return m_preferences.notifyResets(); }
  // A snapshot with responses in the dashboard report, and no export or rebuild running.
  bool canExport() const;

  void setShowPreferences(bool shown);
  // Sets the provider filter without reloading the dashboard; callers follow it with
  // reloadDashboard(). select() and clearFilter() do both.
  void setFilter(std::optional<Provider> provider);
  void setFailure(const QString& message);
  void setCost(bool cost);
  void setAppearance(AppearanceMode mode);
  // Stores the status item mode and redraws the status item.
  void setBar(int mode);
  void setUsed(bool used);
  // Stores "manual" as the opposite. Once started, turning it off stops the watch of the
  // logs; turning it on starts it again and refreshes if needed.
  void setAuto(bool automatic);
  // Stores the notification threshold when it is one of those offered (0, 75, 90).
  void setNotifyAt(int threshold);
  void setNotifyResets(bool notify);

  // The first refresh, the timer and, unless refreshing is manual, the watch of the session
  // logs: a change written there refreshes once its burst has settled. While the watch holds,
  // the timer refreshes every ten minutes in case the kernel missed something; without it (no
  // watches to be had, events lost) every minute. Called once, after the windows exist.
  //
  // The timer also ticks: every minute while a window is shown (its views show times to the
  // minute), and otherwise only when something the status item shows changes (a reset time's
  // text, a limit window that resets), the reports roll over (midnight, an event stamped ahead
  // falling due), a limit notification may fall due (setNextNotificationCheck), and at least
  // hourly: each wake-up of an idle process costs more than the tick's own work.
  Q_INVOKABLE void start();
  // Whether the session logs are being watched now (started, automatic, watches held).
  bool watching() const;
  // Whether a window (the dashboard, the quick summary) is on screen. Shown until told
  // otherwise; showing one ticks at once, so that its views open on the current time.
  void setWindowShown(bool shown);
  bool windowShown() const { return m_windowShown; }
  // The moment the limit notifications may decide something new with the data they have; the
  // timer wakes by then. Absent: none.
  void setNextNotificationCheck(std::optional<Instant> moment);
  // When the timer wakes next (from start() on), and whether a refresh is due then.
  Instant nextWakeUp() const { return m_wake.at; }
  bool refreshDueAtWakeUp() const { return m_wake.refresh; }
  // Moves `now` to the current time, rebuilds the reports if they went stale, redraws the
  // status item.
  Q_INVOKABLE void tick();
  // A tick, then a refresh unless refreshing is manual or the last one is 8 seconds old or
  // less. For moments when the user is about to look.
  Q_INVOKABLE void refreshIfNeeded();
  // Starts a refresh on the background queue. While one runs a plain refresh is dropped
  // (run once after it when the running one only looks at what the watch saw change) and a
  // rebuild (`rebuild`: ignore the index cache) runs once after it. A refresh whose
  // snapshot holds what the current one does (same events, plans and counts) and whose
  // reports still hold publishes nothing: only `loading` comes and goes. The refreshes the
  // watch starts do not set `loading` at all.
  Q_INVOKABLE void refresh(bool rebuild = false);
  // Installs `prepared`, or reports built now from the snapshot when it is absent, and the
  // matching dashboard report.
  void reloadReport(std::optional<MenuReports> prepared);
  // The dashboard period.
  void setPeriod(Period period);
  // The dashboard's provider filter (absent: both); not stored.
  void select(std::optional<Provider> provider);
  Q_INVOKABLE void selectProvider(brimwell::qml::ProviderEnum::Value provider);
  Q_INVOKABLE void clearFilter() { select(std::nullopt); }
  void setMenuPeriod(MenuPeriod period);
  // Picks `selectedReport` for the current period and filter out of the period reports.
  Q_INVOKABLE void reloadDashboard();
  // Asks for a file with exportLocationRequested, then, once saveExport() names one, writes
  // the dashboard's usage there as CSV on a background thread; `exporting` is set meanwhile
  // and `failure` tells of a write error. Does nothing while a request is unanswered.
  Q_INVOKABLE void exportUsage();
  // The answer to exportLocationRequested: a local file to write (".csv" added when the name
  // lacks it), or cancelExport(). A location that is not a local file fails like an
  // unwritable one.
  Q_INVOKABLE void saveExport(const QUrl& location);
  Q_INVOKABLE void cancelExport();
  // Asks the shell for the dashboard window (windowRequested).
  Q_INVOKABLE void showWindow() { emit windowRequested(); }

 signals:
  void snapshotChanged();
  void loadingChanged();
  void rebuildingChanged();
  void exportingChanged();
  void showRefreshProgressChanged();
  void progressChanged();
  void showPreferencesChanged();
  void periodChanged();
  void filterChanged();
  void nowChanged();
  void failureChanged();
  void costChanged();
  void selectedReportChanged();
  void menuReportsChanged();
  void menuPeriodChanged();
  void appearanceChanged();
  void menuReportChanged();
  void barChanged();
  void usedChanged();
  void autoChanged();
  void notifyAtChanged();
  void notifyResetsChanged();
  void canExportChanged();
  // The shell brings up the dashboard window.
  void windowRequested();
  // What the status item shows may have changed (usage, its mode, the time): the shell
  // redraws it.
  void statusRedrawNeeded();
  // Show a save panel titled `title`, proposing `proposedName`, restricted to CSV files, and
  // answer with saveExport() or cancelExport().
  void exportLocationRequested(const QString& proposedName, const QString& title);

 private:
  qml::MenuPeriodEnum::Value qmlMenuPeriod() const { return qml::toQml(m_menuPeriod); }
  void setQmlMenuPeriod(qml::MenuPeriodEnum::Value period);
  qml::AppearanceModeEnum::Value qmlAppearance() const { return qml::toQml(m_appearance); }
  void setQmlAppearance(qml::AppearanceModeEnum::Value mode);

  void publish(RefreshResult result);
  void publishFailure();
  // What the timer waits for next.
  struct WakeUp {
    Instant at;
    bool refresh = false;  // a refresh is due: the minute's without a watch, or the safety one
    bool safety = false;   // the ten-minute refresh (which first tries to watch again)
    bool coarse = false;   // a second early or late does not matter
  };
  WakeUp plannedWakeUp() const;
  // Aims the timer at plannedWakeUp().
  void armTimer();
  void wakeUp();
  void startQueued();
  void logsChanged();
  // A refresh of what the watch saw change, or a whole one when it cannot say.
  void refreshChanged();
  // Starts a refresh on the background queue (`changed`: of those paths only).
  void startRefresh(bool rebuild, std::optional<std::vector<std::string>> changed);
  void startExport(const ExportJob& job, const QString& path);
  void setLoading(bool loading);
  void setRebuilding(bool rebuilding);
  void setExporting(bool exporting);
  void setShowRefreshProgress(bool shown);
  void setProgress(double fraction);
  void setNow(Instant now);
  void updateCanExport();
  void redrawStatus();

  StoreEnvironment m_env;
  Preferences m_preferences;
  std::shared_ptr<UsageIndex> m_index;

  std::optional<Snapshot> m_snapshot;
  bool m_loading = false;
  bool m_rebuilding = false;
  bool m_exporting = false;
  bool m_showRefreshProgress = false;
  double m_progress = 0;
  bool m_showPreferences = false;
  Period m_period = Period::week;
  std::optional<Provider> m_filter;
  Instant m_now;
  Calendar m_calendar;
  QString m_failure;  // empty: no message
  QString m_failureTitle;
  bool m_refreshFailed = false;  // the last refresh ran out of memory
  bool m_cost = false;
  MenuReports m_menuReports;
  Report m_selectedReport;
  MenuPeriod m_menuPeriod;
  AppearanceMode m_appearance;
  bool m_canExport = false;

  QTimer* m_timer = nullptr;  // from start() on
  WakeUp m_wake;              // what it is aimed at
  bool m_windowShown = true;
  std::optional<Instant> m_notificationCheck;
  QTimer* m_progressDelay = nullptr;  // active while the progress indicator is pending
  bool m_running = false;             // a refresh is on the queue, shown by `loading` or not
  bool m_rebuildRequested = false;
  bool m_wholeRequested = false;               // a whole refresh asked for during the watch's
  std::unique_ptr<LogWatch> m_watch;           // the session logs, while refreshing is automatic
  bool m_changeQueued = false;                 // the logs changed while a refresh ran
  Instant m_safetyRefreshed;                   // the timer's last ten-minute refresh, or start()
  Instant m_timerRefreshed;                    // the timer's last refresh of any kind, or start()
  std::unique_ptr<ExportJob> m_pendingExport;  // asked for a location, not answered yet
  std::unique_ptr<SerialQueue> m_queue;
};

}  // namespace brimwell
