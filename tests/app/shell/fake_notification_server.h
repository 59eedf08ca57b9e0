// A stand-in for the desktop's notification service, for tests on the private bus.
#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>
#include <QStringList>
#include <QVariantMap>

namespace brimwell::testing {

// Owns org.freedesktop.Notifications on its own connection, records every Notify call and
// answers with an id (the replaced one, or a new one); sends the signals a service sends when
// the user acts on a notification or closes it.
class FakeNotificationServer : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

 public:
  struct Call {
    QString appName;
    uint replacesId = 0;
    QString appIcon;
    QString summary;
    QString body;
    QStringList actions;
    QVariantMap hints;
    int expireTimeout = 0;
    uint id = 0;  // the answer
  };

  explicit FakeNotificationServer(QDBusConnection bus) : m_bus(std::move(bus)) {}
  ~FakeNotificationServer() override {
    m_bus.unregisterService(QStringLiteral("org.freedesktop.Notifications"));
    m_bus.unregisterObject(QStringLiteral("/org/freedesktop/Notifications"));
  }

  // Appears on the bus; false when the name or path could not be had.
  bool start() {
    return m_bus.registerObject(QStringLiteral("/org/freedesktop/Notifications"), this,
                                QDBusConnection::ExportScriptableSlots) &&
           m_bus.registerService(QStringLiteral("org.freedesktop.Notifications"));
  }

  // The user clicked the notification `id` (action "default") or one of its buttons.
  void invoke(uint id, const QString& action) {
    emitSignal(QStringLiteral("ActionInvoked"), {id, action});
  }
  // The notification `id` went away (reason 2: dismissed by the user).
  void close(uint id) { emitSignal(QStringLiteral("NotificationClosed"), {id, 2u}); }

  QList<Call> calls;

 public slots:
  Q_SCRIPTABLE uint Notify(const QString& appName, uint replacesId, const QString& appIcon,
                           const QString& summary, const QString& body, const QStringList& actions,
                           const QVariantMap& hints, int expireTimeout) {
    const uint id = replacesId != 0 ? replacesId : ++m_lastId;
    calls << Call{appName, replacesId, appIcon, summary, body, actions, hints, expireTimeout, id};
    return id;
  }
  Q_SCRIPTABLE QStringList GetCapabilities() {
    return {QStringLiteral("actions"), QStringLiteral("body")};
  }

 private:
  void emitSignal(const QString& name, const QVariantList& arguments) {
    QDBusMessage signal =
        QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/Notifications"),
                                   QStringLiteral("org.freedesktop.Notifications"), name);
    signal.setArguments(arguments);
    m_bus.send(signal);
  }

  QDBusConnection m_bus;
  uint m_lastId = 0;
};

}  // namespace brimwell::testing
