// The structures of the com.canonical.dbusmenu protocol and their D-Bus form.
#pragma once

#include <QDBusArgument>
#include <QDBusVariant>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

namespace brimwell {

// One item and the items below it, D-Bus type (ia{sv}av): the id, the properties, and each
// child as a variant holding its own layout.
struct DBusMenuLayout {
  int id = 0;
  QVariantMap properties;
  QVariantList children;  // each a DBusMenuLayout
};

// One item's properties, D-Bus type (ia{sv}).
struct DBusMenuItem {
  int id = 0;
  QVariantMap properties;
};
using DBusMenuItemList = QList<DBusMenuItem>;

// Property names removed from one item, D-Bus type (ias).
struct DBusMenuItemKeys {
  int id = 0;
  QStringList names;
};
using DBusMenuItemKeysList = QList<DBusMenuItemKeys>;

// One event of EventGroup, D-Bus type (isvu): the item, the event ("clicked", "opened", …),
// its data and the time of the user's action.
struct DBusMenuEvent {
  int id = 0;
  QString eventId;
  QDBusVariant data;
  uint timestamp = 0;
};
using DBusMenuEventList = QList<DBusMenuEvent>;

// Makes the types known to QtDBus. Idempotent; call before exporting or reading them.
void registerDBusMenuTypes();

QDBusArgument& operator<<(QDBusArgument& argument, const DBusMenuLayout& layout);
const QDBusArgument& operator>>(const QDBusArgument& argument, DBusMenuLayout& layout);
QDBusArgument& operator<<(QDBusArgument& argument, const DBusMenuItem& item);
const QDBusArgument& operator>>(const QDBusArgument& argument, DBusMenuItem& item);
QDBusArgument& operator<<(QDBusArgument& argument, const DBusMenuItemKeys& keys);
const QDBusArgument& operator>>(const QDBusArgument& argument, DBusMenuItemKeys& keys);
QDBusArgument& operator<<(QDBusArgument& argument, const DBusMenuEvent& event);
const QDBusArgument& operator>>(const QDBusArgument& argument, DBusMenuEvent& event);

}  // namespace brimwell

Q_DECLARE_METATYPE(brimwell::DBusMenuLayout)
Q_DECLARE_METATYPE(brimwell::DBusMenuItem)
Q_DECLARE_METATYPE(brimwell::DBusMenuItemKeys)
Q_DECLARE_METATYPE(brimwell::DBusMenuEvent)
