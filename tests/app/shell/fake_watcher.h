// A stand-in for a panel's org.kde.StatusNotifierWatcher, for tests on the private bus.
#pragma once

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QObject>
#include <QStringList>

namespace brimwell::testing {

// Owns org.kde.StatusNotifierWatcher on its own connection and records every item that
// registers with it.
class FakeWatcher : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierWatcher")

 public:
  explicit FakeWatcher(QDBusConnection bus) : m_bus(std::move(bus)) {}
  ~FakeWatcher() override { stop(); }

  // Appears on the bus; false when the name or path could not be had.
  bool start() {
    return m_bus.registerObject(QStringLiteral("/StatusNotifierWatcher"), this,
                                QDBusConnection::ExportScriptableSlots) &&
           m_bus.registerService(QStringLiteral("org.kde.StatusNotifierWatcher"));
  }
  // Leaves the bus, as a panel that quits does.
  void stop() {
    m_bus.unregisterService(QStringLiteral("org.kde.StatusNotifierWatcher"));
    m_bus.unregisterObject(QStringLiteral("/StatusNotifierWatcher"));
  }

  QStringList registrations;

 public slots:
  Q_SCRIPTABLE void RegisterStatusNotifierItem(const QString& service) { registrations << service; }

 private:
  QDBusConnection m_bus;
};

}  // namespace brimwell::testing
