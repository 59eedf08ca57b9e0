// Choosing and replacing the status item.
#include "app/shell/status_item_factory.h"

#include <QDBusConnectionInterface>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QGuiApplication>

#include "app/shell/status_notifier_item.h"
#include "app/shell/tray_icon_item.h"

namespace brimwell {

// Follows the bus name of the status notifier watcher and keeps the matching item in m_item and
// its kind in m_kind. The service watcher is connected here, before start() asks whether the name
// is already owned, so a registration in between is not missed. Both ways lead to decide(), which
// picks the item and emits changed().
StatusItemFactory::StatusItemFactory(QDBusConnection bus, TrayProbe xembedPossible, QObject* parent)
    : QObject(parent),
      m_bus(std::move(bus)),
      m_xembedPossible(std::move(xembedPossible)),
      m_watcher(
          QLatin1String(kStatusNotifierWatcher), m_bus,
          QDBusServiceWatcher::WatchForRegistration | QDBusServiceWatcher::WatchForUnregistration) {
  connect(&m_watcher, &QDBusServiceWatcher::serviceRegistered, this, [this] { decide(true); });
  // The item itself is kept: when the watcher returns, decide(true) finds it and only sets the
  // kind back. An undecided kind is left to the pending reply, and an XEmbed item does not depend
  // on the watcher.
  connect(&m_watcher, &QDBusServiceWatcher::serviceUnregistered, this, [this] {
    if (m_kind != TrayKind::statusNotifier) return;
    m_kind = TrayKind::none;
    emit changed();
  });
}

StatusItemFactory::~StatusItemFactory() = default;

bool StatusItemFactory::x11Display() {
  return QGuiApplication::platformName() == QLatin1String("xcb");
}

void StatusItemFactory::start() {
  // Here changed() is emitted before start() returns, so listeners must be connected first.
  if (!m_bus.isConnected()) {
    decide(false);
    return;
  }
  auto* watcher = new QDBusPendingCallWatcher(
      m_bus.interface()->asyncCall(QStringLiteral("NameHasOwner"),
                                   QLatin1String(kStatusNotifierWatcher)),
      this);
  connect(watcher, &QDBusPendingCallWatcher::finished, this,
          [this](QDBusPendingCallWatcher* finished) {
            finished->deleteLater();
            // An error reply counts as no watcher, which leads to the XEmbed probe.
            const QDBusPendingReply<bool> reply = *finished;
            // A watcher that appeared meanwhile has been handled by the service watcher.
            if (m_kind == TrayKind::undecided) decide(reply.isValid() && reply.value());
          });
}

void StatusItemFactory::decide(bool watcherPresent) {
  if (watcherPresent) {
    if (!qobject_cast<StatusNotifierItem*>(m_item.get())) {
      replaceItem(std::make_unique<StatusNotifierItem>(m_bus));
    }
    m_kind = TrayKind::statusNotifier;
  } else if (m_xembedPossible && m_xembedPossible()) {
    replaceItem(std::make_unique<TrayIconItem>());
    m_kind = TrayKind::xembed;
  } else {
    m_kind = TrayKind::none;
  }
  // Emitted once item and kind are both set, so a slot that reads them finds the new state.
  emit changed();
}

void StatusItemFactory::replaceItem(std::unique_ptr<StatusItem> item) {
  // The old item may be in the middle of emitting a signal: let the event loop delete it.
  if (m_item) m_item.release()->deleteLater();
  m_item = std::move(item);
}

}  // namespace brimwell
