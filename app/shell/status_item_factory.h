// Picks the status item the desktop can show, and notices when that changes.
#pragma once

#include <functional>
#include <memory>

#include <QDBusConnection>
#include <QDBusServiceWatcher>
#include <QObject>

#include "app/shell/status_item.h"

namespace brimwell {

// What the desktop offers for a status item.
enum class TrayKind {
  undecided,       // the bus has not answered yet
  statusNotifier,  // a StatusNotifierWatcher is on the session bus
  xembed,          // only an XEmbed system tray
  none,            // no tray at all (plain GNOME): the window must stay the way in
};

// Chooses between our StatusNotifierItem and the XEmbed tray icon. A tray is recognised by
// the watcher's name on the session bus; only without one is the XEmbed tray asked for. The
// choice follows the desktop: when a watcher appears later (a panel started after us) the
// item becomes a StatusNotifierItem; when it leaves, the kind is none but the item stays and
// registers again with the next watcher. The bus is only ever asked asynchronously. Main
// thread only.
class StatusItemFactory : public QObject {
  Q_OBJECT

 public:
  // Whether an XEmbed tray is there: by default, on X11 only, what QSystemTrayIcon finds.
  using TrayProbe = std::function<bool()>;

  explicit StatusItemFactory(QDBusConnection bus = QDBusConnection::sessionBus(),
                             TrayProbe xembedAvailable = &xembedTrayAvailable,
                             QObject* parent = nullptr);
  ~StatusItemFactory() override;

  // Asks the bus for the watcher; changed() follows with the choice.
  void start();

  TrayKind kind() const { return m_kind; }
  // The current item, owned by the factory: null while undecided and when nothing can show
  // one. A replaced item is deleted later, after changed().
  StatusItem* item() const { return m_item.get(); }

  static bool xembedTrayAvailable();

 signals:
  // The kind or the item changed; the shell gives a new item its icon and summary.
  void changed();

 private:
  void decide(bool watcherPresent);
  void replaceItem(std::unique_ptr<StatusItem> item);

  QDBusConnection m_bus;
  TrayProbe m_xembedAvailable;
  QDBusServiceWatcher m_watcher;
  TrayKind m_kind = TrayKind::undecided;
  std::unique_ptr<StatusItem> m_item;
};

}  // namespace brimwell
