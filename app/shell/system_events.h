// The system events after which the usage shown may be out of date.
#pragma once

#include <functional>

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include "app/shell/day_change_timer.h"
#include "app/shell/time_zone_watch.h"
#include "core/model/calendar.h"
#include "core/model/instant.h"

namespace brimwell {

// Emits refreshNeeded() when the machine wakes from sleep (logind's PrepareForSleep(false)),
// when the system time zone changes (the zone file, or timedated's Timezone property) and
// shortly after every local midnight. The system bus is optional: without one only the zone
// file and the midnight timer are watched, silently. Signals are taken only from the bus name
// of the service that sends them. Main thread only; never waits on the bus.
class SystemEvents : public QObject {
  Q_OBJECT

 public:
  // Where the events come from; the defaults are the real ones.
  struct Sources {
    QDBusConnection systemBus = QDBusConnection::systemBus();
    QString zoneFile = QStringLiteral("/etc/localtime");
    std::function<Instant()> clock = &Instant::now;
    std::function<Calendar()> calendar = &Calendar::current;
  };

  // Listens to the real sources. Connecting to the system bus, if there is one, waits for
  // the bus daemon's handshake: create this at startup.
  explicit SystemEvents(QObject* parent = nullptr);
  explicit SystemEvents(Sources sources, QObject* parent = nullptr);

  // Whether the sleep and time zone signals of the system bus are listened to.
  bool listensToSystemBus() const { return m_listensToSystemBus; }
  const DayChangeTimer& dayChangeTimer() const { return m_dayChange; }

 signals:
  void refreshNeeded();

 private slots:
  void onPrepareForSleep(bool start);
  void onTimeDatePropertiesChanged(const QString& interface, const QVariantMap& changed,
                                   const QStringList& invalidated);

 private:
  // The clock or the zone moved under the midnight timer: aim it again, then refresh.
  void timeChanged();

  DayChangeTimer m_dayChange;
  TimeZoneWatch m_zoneFile;
  bool m_listensToSystemBus = false;
};

}  // namespace brimwell
