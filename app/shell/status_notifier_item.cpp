// Registering the status notifier item and keeping its properties current.
#include "app/shell/status_notifier_item.h"

#include <unistd.h>

#include <atomic>
#include <optional>

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStandardPaths>

#include "app/product.h"
#include "app/shell/status_notifier_adaptor.h"

namespace brimwell {
namespace {

const QString kItemPath = QStringLiteral("/StatusNotifierItem");
constexpr uint kDoNotQueue = 4;    // RequestName flag
constexpr uint kPrimaryOwner = 1;  // RequestName replies
constexpr uint kAlreadyOwner = 4;

// org.kde.StatusNotifierItem-<pid>-<n>, n counting the items of this process from 1.
QString uniqueItemName() {
  static std::atomic<int> items{0};
  return QStringLiteral("org.kde.StatusNotifierItem-%1-%2").arg(getpid()).arg(++items);
}

// A call of `method` on the bus daemon itself.
QDBusMessage busDaemonCall(const QString& method, const QVariantList& arguments) {
  QDBusMessage call = QDBusMessage::createMethodCall(
      QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
      QStringLiteral("org.freedesktop.DBus"), method);
  call.setArguments(arguments);
  return call;
}

}  // namespace

StatusNotifierItem::StatusNotifierItem(QDBusConnection bus, QObject* parent)
    : StatusItem(parent),
      m_bus(std::move(bus)),
      m_adaptor(new StatusNotifierAdaptor(this)),
      m_menu(m_bus),
      m_watcher(QLatin1String(kStatusNotifierWatcher), m_bus,
                QDBusServiceWatcher::WatchForRegistration),
      m_wantedName(uniqueItemName()) {
  registerStatusNotifierTypes();
  m_toolTip.title = title();
  connect(&m_menu, &StatusMenu::shownByHostChanged, this, [this] {
    if (m_menu.shownByHost()) m_menuOpened.start();
  });
  if (!m_bus.isConnected()) return;
  m_bus.registerObject(kItemPath, this, QDBusConnection::ExportAdaptors);
  connect(&m_watcher, &QDBusServiceWatcher::serviceRegistered, this,
          &StatusNotifierItem::registerWithWatcher);
  requestName();
}

StatusNotifierItem::~StatusNotifierItem() {
  if (!m_bus.isConnected()) return;
  m_bus.unregisterObject(kItemPath);
  if (m_serviceName == m_wantedName) {
    m_bus.send(busDaemonCall(QStringLiteral("ReleaseName"), {m_serviceName}));
  }
}

void StatusNotifierItem::requestName() {
  const QDBusPendingCall pending =
      m_bus.asyncCall(busDaemonCall(QStringLiteral("RequestName"), {m_wantedName, kDoNotQueue}));
  auto* watcher = new QDBusPendingCallWatcher(pending, this);
  connect(
      watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* finished) {
        finished->deleteLater();
        const QDBusPendingReply<uint> reply = *finished;
        const bool owned =
            reply.isValid() && (reply.value() == kPrimaryOwner || reply.value() == kAlreadyOwner);
        // Without our name the unique connection name serves: hosts then find the item
        // at the standard path.
        m_serviceName = owned ? m_wantedName : m_bus.baseService();
        registerWithWatcher();
      });
}

void StatusNotifierItem::registerWithWatcher() {
  if (m_serviceName.isEmpty()) return;  // the name's answer registers when it comes
  QDBusMessage call = QDBusMessage::createMethodCall(
      QLatin1String(kStatusNotifierWatcher), QStringLiteral("/StatusNotifierWatcher"),
      QLatin1String(kStatusNotifierWatcher), QStringLiteral("RegisterStatusNotifierItem"));
  call << m_serviceName;
  // No watcher is started for us: only a running panel's watcher counts.
  call.setAutoStartService(false);
  auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call), this);
  connect(watcher, &QDBusPendingCallWatcher::finished, this,
          [this](QDBusPendingCallWatcher* finished) {
            finished->deleteLater();
            if (!finished->isError()) emit registered();
          });
}

void StatusNotifierItem::setIcon(const StatusIcon& icon) {
  if (m_icon == icon) return;
  m_icon = icon;
  m_images.clear();
  for (const QImage& image : icon.images()) m_images << dbusImage(image);
  writeIconFile(icon);
  emit m_adaptor->NewIcon();
}

void StatusNotifierItem::writeIconFile(const StatusIcon& icon) {
  m_iconName.clear();
  m_iconThemePath.clear();
  const QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation) + u'/' +
                         QLatin1String(productID);
  if (!QDir().mkpath(folder)) return;
  QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  // The colour is part of the name, since hosts cache icons by name; "-symbolic" at the end
  // lets the hosts that recolour symbolic icons draw it in the panel's own foreground.
  const QString name =
      QStringLiteral("brimwell-") + icon.foreground().name().mid(1) + QStringLiteral("-symbolic");
  QSaveFile file(folder + u'/' + name + QStringLiteral(".svg"));
  if (!file.open(QIODevice::WriteOnly) || file.write(symbolicSvg(icon.foreground())) < 0 ||
      !file.commit()) {
    return;
  }
  m_iconName = name;
  m_iconThemePath = folder;
}

void StatusNotifierItem::setSummary(const StatusSummary& summary) {
  if (summary.title != m_label || summary.guide != m_labelGuide) {
    m_label = summary.title;
    m_labelGuide = summary.guide;
    emit m_adaptor->XAyatanaNewLabel(m_label, m_labelGuide);
  }
  // The title names the program and the text holds the lines, so a host that reads both
  // out says exactly the accessibility label: "Brimwell, " and the lines.
  const QString text = summary.tooltipText();
  if (text != m_toolTip.text) {
    m_toolTip.text = text;
    emit m_adaptor->NewToolTip();
  }
}

void StatusNotifierItem::activate(int x, int y, bool primary) {
  constexpr qint64 kSameClickMs = 500;
  if (primary && m_menu.shownByHost() && m_menuOpened.isValid() &&
      m_menuOpened.elapsed() < kSameClickMs) {
    return;
  }
  emit activated(QPoint(x, y));
}

}  // namespace brimwell
