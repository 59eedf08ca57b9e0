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
  xembed,          // an X11 display without a watcher: the XEmbed tray icon
  none,            // neither (Wayland without a watcher): the window must stay the way in
};

// Chooses between our StatusNotifierItem and the XEmbed tray icon. A tray is recognised by
// the watcher's name on the session bus; only without one is the XEmbed tray icon made, on
// any X11 display, whether an XEmbed tray runs yet or not: the toolkit docks the icon into
// the tray as soon as one starts (a tray autostarted after us, a tray restarted), and until
// then it shows nowhere, as with no tray at all (plain GNOME on X11). The choice follows the
// desktop: when a watcher appears later (a panel started after us) the item becomes a
// StatusNotifierItem; when it leaves, the kind is none but the item stays and registers
// again with the next watcher. The bus is only ever asked asynchronously. Main thread only.
class StatusItemFactory : public QObject {
  Q_OBJECT

 public:
  // Whether an XEmbed tray can show the icon, now or once one starts: by default, whether
  // the display is X11.
  using TrayProbe = std::function<bool()>;

  explicit StatusItemFactory(QDBusConnection bus = QDBusConnection::sessionBus(),
                             TrayProbe xembedPossible = &x11Display, QObject* parent = nullptr);
  ~StatusItemFactory() override;

  // Asks the bus for the watcher; changed() follows with the choice.
  void start();

  TrayKind kind() const { return m_kind; }
  // The current item, owned by the factory: null while undecided and when nothing can show
  // one. A replaced item is deleted later, after changed().
  StatusItem* item() const { return m_item.get(); }

  static bool x11Display();

 signals:
  // The kind or the item changed; the shell gives a new item its icon and summary.
  void changed();

 private:
  void decide(bool watcherPresent);
  void replaceItem(std::unique_ptr<StatusItem> item);

  QDBusConnection m_bus;
  TrayProbe m_xembedPossible;
  QDBusServiceWatcher m_watcher;
  TrayKind m_kind = TrayKind::undecided;
  std::unique_ptr<StatusItem> m_item;
};

}  // namespace brimwell
