// Wake, time zone and day change, from logind, timedated, the zone file and a timer.
#include "app/shell/system_events.h"

namespace brimwell {
namespace {

const QString kLogin = QStringLiteral("org.freedesktop.login1");
const QString kTimeDate = QStringLiteral("org.freedesktop.timedate1");

}  // namespace

SystemEvents::SystemEvents(QObject* parent) : SystemEvents(Sources{}, parent) {}

SystemEvents::SystemEvents(Sources sources, QObject* parent)
    : QObject(parent),
      m_dayChange(std::move(sources.clock), std::move(sources.calendar)),
      m_zoneFile(sources.zoneFile) {
  connect(&m_dayChange, &DayChangeTimer::dayChanged, this, &SystemEvents::refreshNeeded);
  connect(&m_zoneFile, &TimeZoneWatch::changed, this, &SystemEvents::timeChanged);

  QDBusConnection& bus = sources.systemBus;
  if (!bus.isConnected()) return;
  // Naming the service makes the bus deliver these signals only from its current owner.
  const bool sleep =
      bus.connect(kLogin, QStringLiteral("/org/freedesktop/login1"),
                  QStringLiteral("org.freedesktop.login1.Manager"),
                  QStringLiteral("PrepareForSleep"), this, SLOT(onPrepareForSleep(bool)));
  const bool zone = bus.connect(
      kTimeDate, QStringLiteral("/org/freedesktop/timedate1"),
      QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("PropertiesChanged"), this,
      SLOT(onTimeDatePropertiesChanged(QString, QVariantMap, QStringList)));
  m_listensToSystemBus = sleep && zone;
}

void SystemEvents::onPrepareForSleep(bool start) {
  if (!start) timeChanged();  // false: the machine has just woken up
}

void SystemEvents::onTimeDatePropertiesChanged(const QString& interface, const QVariantMap& changed,
                                               const QStringList& invalidated) {
  const QString timezone = QStringLiteral("Timezone");
  if (interface != kTimeDate) return;
  if (changed.contains(timezone) || invalidated.contains(timezone)) timeChanged();
}

void SystemEvents::timeChanged() {
  m_dayChange.rearm();
  emit refreshNeeded();
}

}  // namespace brimwell
