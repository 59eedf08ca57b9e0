// The dbusmenu methods, forwarded to the menu.
#include "app/shell/dbus_menu_adaptor.h"

#include <QDBusError>
#include <QGuiApplication>

#include "app/shell/status_menu.h"

namespace brimwell {

// Answers the menu protocol's calls by asking the StatusMenu it is attached to, which holds the
// items, their properties and the revision. Each call checks its ids against the menu, and calls
// about a single unknown item end in unknownItem(), which sends a D-Bus error. The group calls
// collect the unknown ids or leave them out instead. The constructor registers the protocol's
// types, which QtDBus needs before it can marshal them.
DBusMenuAdaptor::DBusMenuAdaptor(StatusMenu* menu) : QDBusAbstractAdaptor(menu), m_menu(menu) {
  registerDBusMenuTypes();
}

QString DBusMenuAdaptor::textDirection() const {
  return QGuiApplication::layoutDirection() == Qt::RightToLeft ? QStringLiteral("rtl")
                                                               : QStringLiteral("ltr");
}

void DBusMenuAdaptor::unknownItem(int id) {
  // QtDBus hands the call's context to the object the adaptor serves.
  if (m_menu->calledFromDBus()) {
    m_menu->sendErrorReply(QDBusError::InvalidArgs, QStringLiteral("No menu item %1").arg(id));
  }
}

uint DBusMenuAdaptor::GetLayout(int parentId, int recursionDepth, const QStringList& propertyNames,
                                DBusMenuLayout& layout) {
  if (!m_menu->contains(parentId)) {
    unknownItem(parentId);
    // Once an error reply was sent, QtDBus does not send the returned value; it only satisfies the
    // signature.
    return 0;
  }
  layout = m_menu->layout(parentId, recursionDepth, propertyNames);
  return m_menu->revision();
}

DBusMenuItemList DBusMenuAdaptor::GetGroupProperties(const QList<int>& ids,
                                                     const QStringList& propertyNames) {
  DBusMenuItemList items;
  for (int id : ids) {
    // Unknown ids are left out, as the protocol asks.
    if (m_menu->contains(id)) items << DBusMenuItem{id, m_menu->properties(id, propertyNames)};
  }
  return items;
}

QDBusVariant DBusMenuAdaptor::GetProperty(int id, const QString& name) {
  const QVariantMap properties = m_menu->properties(id, {name});
  // A known item that lacks the property gets the same error as an unknown id.
  if (!m_menu->contains(id) || !properties.contains(name)) {
    unknownItem(id);
    return QDBusVariant(QString());
  }
  return QDBusVariant(properties.value(name));
}

void DBusMenuAdaptor::Event(int id, const QString& eventId, const QDBusVariant&, uint) {
  if (!m_menu->event(id, eventId)) unknownItem(id);
}

QList<int> DBusMenuAdaptor::EventGroup(const DBusMenuEventList& events) {
  QList<int> idErrors;
  for (const DBusMenuEvent& event : events) {
    if (!m_menu->event(event.id, event.eventId)) idErrors << event.id;
  }
  // Of three events with two failing, the caller gets those two ids and no error; only when all
  // fail is it an error. The check for an empty list matters because 0 failures of 0 events would
  // otherwise count as all.
  if (!events.isEmpty() && idErrors.size() == events.size() && m_menu->calledFromDBus()) {
    m_menu->sendErrorReply(QDBusError::InvalidArgs, QStringLiteral("No such menu items"));
  }
  return idErrors;
}

bool DBusMenuAdaptor::AboutToShow(int id) {
  if (!m_menu->contains(id)) {
    unknownItem(id);
    return false;
  }
  // The host is about to draw the menu: it gets the entries' current state, by the update
  // signals, before it does.
  return m_menu->revalidate();
}

QList<int> DBusMenuAdaptor::AboutToShowGroup(const QList<int>& ids, QList<int>& idErrors) {
  QList<int> updatesNeeded;
  // Once revalidate() has reported a change it is not called again, so at most one id is returned.
  // For ids 1, 99 and 2 with 99 unknown and a change found at once, the result is 1, with 99 in
  // idErrors.
  bool changed = false;
  for (int id : ids) {
    if (!m_menu->contains(id)) {
      idErrors << id;
    } else if (!changed && m_menu->revalidate()) {
      changed = true;
      updatesNeeded << id;
    }
  }
  return updatesNeeded;
}

}  // namespace brimwell
