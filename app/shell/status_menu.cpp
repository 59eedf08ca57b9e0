// Keeping the exported menu and its revision current, and running its commands.
#include "app/shell/status_menu.h"

#include <QTimer>

#include "app/shell/dbus_menu_adaptor.h"

namespace brimwell {
namespace {

const QString kLabel = QStringLiteral("label");
const QString kEnabled = QStringLiteral("enabled");
const QString kType = QStringLiteral("type");
const QString kChildrenDisplay = QStringLiteral("children-display");

bool isEnabled(const StatusMenuEntry& entry) { return !entry.enabled || entry.enabled(); }

// `properties` cut down to `names`; all of them when `names` is empty.
QVariantMap only(const QVariantMap& properties, const QStringList& names) {
  if (names.isEmpty()) return properties;
  QVariantMap result;
  for (const QString& name : names) {
    if (properties.contains(name)) result.insert(name, properties.value(name));
  }
  return result;
}

}  // namespace

StatusMenu::StatusMenu(QDBusConnection bus, QObject* parent)
    : QObject(parent), m_bus(std::move(bus)), m_adaptor(new DBusMenuAdaptor(this)) {
  if (m_bus.isConnected()) {
    m_bus.registerObject(QLatin1String(kStatusMenuPath), this, QDBusConnection::ExportAdaptors);
  }
}

StatusMenu::~StatusMenu() {
  if (m_bus.isConnected()) m_bus.unregisterObject(QLatin1String(kStatusMenuPath));
}

void StatusMenu::setEntries(QList<StatusMenuEntry> entries) {
  m_entries = std::move(entries);
  m_enabled.clear();
  for (const StatusMenuEntry& entry : m_entries) m_enabled << isEnabled(entry);
  ++m_revision;
  emit m_adaptor->LayoutUpdated(m_revision, 0);
}

bool StatusMenu::revalidate() {
  DBusMenuItemList changed;
  for (qsizetype i = 0; i < m_entries.size(); ++i) {
    const bool enabled = isEnabled(m_entries[i]);
    if (enabled == m_enabled[i]) continue;
    m_enabled[i] = enabled;
    changed << DBusMenuItem{int(i) + 1, {{kEnabled, enabled}}};
  }
  if (changed.isEmpty()) return false;
  ++m_revision;
  emit m_adaptor->ItemsPropertiesUpdated(changed, {});
  emit m_adaptor->LayoutUpdated(m_revision, 0);
  return true;
}

QVariantMap StatusMenu::allProperties(int id) const {
  if (id == 0) return {{kChildrenDisplay, QStringLiteral("submenu")}};
  const StatusMenuEntry& entry = m_entries[id - 1];
  if (entry.label.isEmpty()) return {{kType, QStringLiteral("separator")}};
  // An underscore marks a mnemonic in dbusmenu labels: a literal one is doubled.
  QString label = entry.label;
  label.replace(u'_', QStringLiteral("__"));
  return {{kLabel, label}, {kEnabled, bool(m_enabled[id - 1])}};
}

QVariantMap StatusMenu::properties(int id, const QStringList& names) const {
  return contains(id) ? only(allProperties(id), names) : QVariantMap();
}

DBusMenuLayout StatusMenu::layout(int parentId, int depth, const QStringList& names) const {
  DBusMenuLayout layout{parentId, properties(parentId, names), {}};
  // Only the root has children; a depth of 0 asks for the item alone.
  if (parentId != 0 || depth == 0) return layout;
  for (int id = 1; id <= m_entries.size(); ++id) {
    layout.children << QVariant::fromValue(DBusMenuLayout{id, properties(id, names), {}});
  }
  return layout;
}

bool StatusMenu::event(int id, const QString& eventId) {
  if (!contains(id)) return false;
  if (id == 0 && (eventId == QLatin1String("opened") || eventId == QLatin1String("closed"))) {
    const bool shown = eventId == QLatin1String("opened");
    if (shown != m_shownByHost) {
      m_shownByHost = shown;
      emit shownByHostChanged();
    }
    return true;
  }
  if (id == 0 || eventId != QLatin1String("clicked")) return true;  // hovered, …
  // After the reply: a command may quit the program or take a while.
  QTimer::singleShot(0, this, [this, id] {
    if (id > m_entries.size()) return;
    // A copy: the command may replace the entries.
    const StatusMenuEntry entry = m_entries[id - 1];
    if (entry.run && isEnabled(entry)) entry.run();
  });
  return true;
}

}  // namespace brimwell
