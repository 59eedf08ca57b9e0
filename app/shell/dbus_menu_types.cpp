// Marshalling the dbusmenu structures.
#include "app/shell/dbus_menu_types.h"

#include <QDBusMetaType>

namespace brimwell {

// Teaches QtDBus to write and read the menu protocol's structures. Registration ties each type to
// its pair of stream operators, and QtDBus then calls these whenever such a value is sent or
// received. Each pair must handle the same fields in the same order, since that order is the D-Bus
// signature. The layout is the one recursive type: its children travel as variants that each hold
// another layout.
void registerDBusMenuTypes() {
  // The initialiser of a static local runs once, on the first call; later calls skip the whole
  // registration.
  static const bool registered = [] {
    qDBusRegisterMetaType<DBusMenuLayout>();
    qDBusRegisterMetaType<DBusMenuItem>();
    qDBusRegisterMetaType<DBusMenuItemList>();
    qDBusRegisterMetaType<DBusMenuItemKeys>();
    qDBusRegisterMetaType<DBusMenuItemKeysList>();
    qDBusRegisterMetaType<DBusMenuEvent>();
    qDBusRegisterMetaType<DBusMenuEventList>();
    // The adaptor's signatures name the lists by these aliases.
    qRegisterMetaType<DBusMenuItemList>("brimwell::DBusMenuItemList");
    qRegisterMetaType<DBusMenuItemKeysList>("brimwell::DBusMenuItemKeysList");
    qRegisterMetaType<DBusMenuEventList>("brimwell::DBusMenuEventList");
    return true;
  }();
  (void)registered;
}

QDBusArgument& operator<<(QDBusArgument& argument, const DBusMenuLayout& layout) {
  argument.beginStructure();
  argument << layout.id << layout.properties;
  // The element type is given explicitly, so that an item without children still writes an array
  // with the right signature.
  argument.beginArray(qMetaTypeId<QDBusVariant>());
  // Writing a child's variant comes back to this operator for the layout inside. A root 0 with one
  // child 5 is written as 0, its properties, and an array of one variant holding 5, its properties
  // and an empty array.
  for (const QVariant& child : layout.children) argument << QDBusVariant(child);
  argument.endArray();
  argument.endStructure();
  return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, DBusMenuLayout& layout) {
  argument.beginStructure();
  argument >> layout.id >> layout.properties;
  // The target may hold children from earlier use, and the loop below only appends.
  layout.children.clear();
  argument.beginArray();
  while (!argument.atEnd()) {
    QDBusVariant child;
    argument >> child;
    // QtDBus delivers a structure inside a variant as a still unread QDBusArgument; the cast below
    // reads it with this same operator, one level further down.
    const QDBusArgument inner = child.variant().value<QDBusArgument>();
    layout.children << QVariant::fromValue(qdbus_cast<DBusMenuLayout>(inner));
  }
  argument.endArray();
  argument.endStructure();
  return argument;
}

QDBusArgument& operator<<(QDBusArgument& argument, const DBusMenuItem& item) {
  argument.beginStructure();
  argument << item.id << item.properties;
  argument.endStructure();
  return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, DBusMenuItem& item) {
  argument.beginStructure();
  argument >> item.id >> item.properties;
  argument.endStructure();
  return argument;
}

QDBusArgument& operator<<(QDBusArgument& argument, const DBusMenuItemKeys& keys) {
  argument.beginStructure();
  argument << keys.id << keys.names;
  argument.endStructure();
  return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, DBusMenuItemKeys& keys) {
  argument.beginStructure();
  argument >> keys.id >> keys.names;
  argument.endStructure();
  return argument;
}

QDBusArgument& operator<<(QDBusArgument& argument, const DBusMenuEvent& event) {
  argument.beginStructure();
  argument << event.id << event.eventId << event.data << event.timestamp;
  argument.endStructure();
  return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, DBusMenuEvent& event) {
  argument.beginStructure();
  argument >> event.id >> event.eventId >> event.data >> event.timestamp;
  argument.endStructure();
  return argument;
}

}  // namespace brimwell
