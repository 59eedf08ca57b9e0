// The com.canonical.dbusmenu D-Bus interface of the status item's menu.
#pragma once

#include <QDBusAbstractAdaptor>
#include <QDBusVariant>
#include <QStringList>

#include "app/shell/dbus_menu_types.h"

namespace brimwell {

class StatusMenu;

// Relays the protocol's calls to the menu and carries its signals. Holds no state.
class DBusMenuAdaptor : public QDBusAbstractAdaptor {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "com.canonical.dbusmenu")
  Q_PROPERTY(uint Version READ version)
  Q_PROPERTY(QString TextDirection READ textDirection)
  Q_PROPERTY(QString Status READ status)
  Q_PROPERTY(QStringList IconThemePath READ iconThemePath)

 public:
  explicit DBusMenuAdaptor(StatusMenu* menu);

  uint version() const { return 3; }
  QString textDirection() const;
  QString status() const { return QStringLiteral("normal"); }
  QStringList iconThemePath() const { return {}; }

 public slots:
  uint GetLayout(int parentId, int recursionDepth, const QStringList& propertyNames,
                 brimwell::DBusMenuLayout& layout);
  brimwell::DBusMenuItemList GetGroupProperties(const QList<int>& ids,
                                                const QStringList& propertyNames);
  QDBusVariant GetProperty(int id, const QString& name);
  void Event(int id, const QString& eventId, const QDBusVariant& data, uint timestamp);
  QList<int> EventGroup(const brimwell::DBusMenuEventList& events);
  bool AboutToShow(int id);
  QList<int> AboutToShowGroup(const QList<int>& ids, QList<int>& idErrors);

 signals:
  void ItemsPropertiesUpdated(const brimwell::DBusMenuItemList& updatedProps,
                              const brimwell::DBusMenuItemKeysList& removedProps);
  void LayoutUpdated(uint revision, int parent);
  void ItemActivationRequested(int id, uint timestamp);

 private:
  // Replies to the call being handled with an InvalidArgs error about `id`.
  void unknownItem(int id);

  StatusMenu* m_menu;
};

}  // namespace brimwell
