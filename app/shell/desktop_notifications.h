// The freedesktop notification service on the session bus as a NotificationSender.
#pragma once

#include <QDBusConnection>
#include <QHash>
#include <QString>

#include "app/shell/notification_sender.h"

namespace brimwell {

// Sends org.freedesktop.Notifications.Notify calls as "Brimwell" with the application's icon
// and desktop entry, a default action (the quick summary) and an "Open Brimwell" action (the
// window); critical urgency for a window used up. A notification of a group already on the
// screen replaces it (replaces_id) until the service says it was closed. The calls are
// asynchronous and their errors ignored: with no service on the bus nothing is shown and
// nothing fails. Only the actions of this sender's own notifications are followed.
class DesktopNotifications : public NotificationSender {
  Q_OBJECT

 public:
  static constexpr char kService[] = "org.freedesktop.Notifications";
  static constexpr char kPath[] = "/org/freedesktop/Notifications";

  explicit DesktopNotifications(QDBusConnection bus = QDBusConnection::sessionBus(),
                                QObject* parent = nullptr);

  void send(const DesktopNotification& notification) override;

 private slots:
  void onActionInvoked(uint id, const QString& action);
  void onNotificationClosed(uint id, uint reason);

 private:
  QDBusConnection m_bus;
  QHash<QString, uint> m_shown;  // group → the service's id of its notification on the screen
  QString m_icon;
};

}  // namespace brimwell
