// The status item's menu, exported over com.canonical.dbusmenu for the panel to draw.
#pragma once

#include <functional>

#include <QDBusConnection>
#include <QDBusContext>
#include <QList>
#include <QObject>
#include <QString>

#include "app/shell/dbus_menu_types.h"

namespace brimwell {

class DBusMenuAdaptor;

// The object path the menu is exported at, which the item's Menu property names.
inline constexpr char kStatusMenuPath[] = "/MenuBar";

// One entry of the menu: a command with its label, or a separator (an empty label).
struct StatusMenuEntry {
  QString label;
  std::function<void()> run;
  // Whether the command can run now; no function: always.
  std::function<bool()> enabled;
};

// A flat menu of entries, exported at kStatusMenuPath on `bus`. Item ids are 1, 2, … in the
// order of the entries; 0 is the root. The layout has a revision that grows with every change
// a host must see: new entries, or an entry enabled or disabled (revalidate()); each change
// is also announced by LayoutUpdated and ItemsPropertiesUpdated. A "clicked" event runs the
// entry's command on the next turn of the event loop (after the host has its answer), and
// only when the entry is enabled at that moment. Never waits on the bus. Main thread only.
class StatusMenu : public QObject, public QDBusContext {
  Q_OBJECT

 public:
  explicit StatusMenu(QDBusConnection bus, QObject* parent = nullptr);
  ~StatusMenu() override;

  void setEntries(QList<StatusMenuEntry> entries);
  // Asks every entry again whether it is enabled, and tells the host when any changed.
  // Returns whether any did.
  bool revalidate();

  uint revision() const { return m_revision; }
  // Whether the host reported the menu open ("opened" on the root) and not closed since.
  bool shownByHost() const { return m_shownByHost; }

  // What the protocol's methods answer.
  DBusMenuLayout layout(int parentId, int depth, const QStringList& names) const;
  QVariantMap properties(int id, const QStringList& names) const;
  bool contains(int id) const { return id >= 0 && id <= m_entries.size(); }
  // Handles one event on item `id`; false when there is no such item.
  bool event(int id, const QString& eventId);

 signals:
  // The host opened the menu (its "opened" event on the root).
  void shownByHostChanged();

 private:
  QVariantMap allProperties(int id) const;

  QDBusConnection m_bus;
  DBusMenuAdaptor* m_adaptor;
  QList<StatusMenuEntry> m_entries;
  QList<bool> m_enabled;  // as last told to the host, one per entry
  uint m_revision = 1;
  bool m_shownByHost = false;
};

}  // namespace brimwell
