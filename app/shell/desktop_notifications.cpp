// Notify calls, actions and closings of the desktop's notification service.
#include "app/shell/desktop_notifications.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDir>
#include <QIcon>
#include <QSaveFile>
#include <QStandardPaths>
#include <QUrl>
#include <QVariantMap>

#include "app/product.h"
#include "app/shell/application_icon.h"

namespace brimwell {
namespace {

constexpr char kInterface[] = "org.freedesktop.Notifications";
constexpr char kOpenAction[] = "open";

// The icon the service shows: the installed icon's name, which a theme may restyle; a program
// run from its build folder has none installed, so there it is a picture of the built-in
// drawing in the runtime folder.
QString notificationIcon() {
  if (QIcon::hasThemeIcon(QLatin1String(productID))) return QLatin1String(productID);
  const QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation) + u'/' +
                         QLatin1String(productID);
  if (!QDir().mkpath(folder)) return QLatin1String(productID);
  const QString path = folder + QStringLiteral("/notification-icon.png");
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly) ||
      !applicationIcon().pixmap(64, 64).toImage().save(&file, "PNG") || !file.commit()) {
    return QLatin1String(productID);
  }
  return QUrl::fromLocalFile(path).toString();
}

}  // namespace

NotificationSender::~NotificationSender() = default;

DesktopNotifications::DesktopNotifications(QDBusConnection bus, QObject* parent)
    : NotificationSender(parent), m_bus(std::move(bus)), m_icon(notificationIcon()) {
  m_bus.connect(QLatin1String(kService), QLatin1String(kPath), QLatin1String(kInterface),
                QStringLiteral("ActionInvoked"), this, SLOT(onActionInvoked(uint, QString)));
  m_bus.connect(QLatin1String(kService), QLatin1String(kPath), QLatin1String(kInterface),
                QStringLiteral("NotificationClosed"), this, SLOT(onNotificationClosed(uint, uint)));
}

void DesktopNotifications::send(const DesktopNotification& notification) {
  QDBusMessage call =
      QDBusMessage::createMethodCall(QLatin1String(kService), QLatin1String(kPath),
                                     QLatin1String(kInterface), QStringLiteral("Notify"));
  // The default action's label is shown by few services, as a click on the notification.
  const QStringList actions = {QStringLiteral("default"), QStringLiteral("Show Limits"),
                               QLatin1String(kOpenAction), QStringLiteral("Open Brimwell")};
  const QVariantMap hints = {
      {QStringLiteral("desktop-entry"), QLatin1String(productID)},
      {QStringLiteral("urgency"), QVariant::fromValue<uchar>(notification.critical ? 2 : 1)},
  };
  call << QStringLiteral("Brimwell") << m_shown.value(notification.group, 0u) << m_icon
       << notification.summary << notification.body << actions << hints << -1;
  auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call), this);
  connect(watcher, &QDBusPendingCallWatcher::finished, this,
          [this, group = notification.group](QDBusPendingCallWatcher* finished) {
            finished->deleteLater();
            const QDBusPendingReply<uint> reply = *finished;
            if (!reply.isError()) m_shown.insert(group, reply.value());
          });
}

void DesktopNotifications::onActionInvoked(uint id, const QString& action) {
  if (id == 0 || m_shown.key(id).isNull()) return;
  if (action == u"default") emit summaryRequested();
  if (action == QLatin1String(kOpenAction)) emit windowRequested();
}

void DesktopNotifications::onNotificationClosed(uint id, uint /*reason*/) {
  const QString group = m_shown.key(id);
  if (!group.isNull() && id != 0) m_shown.remove(group);
}

}  // namespace brimwell
