// The status notifier properties and methods, forwarded to the item.
#include "app/shell/status_notifier_adaptor.h"

#include "app/product.h"
#include "app/shell/status_menu.h"
#include "app/shell/status_notifier_item.h"

namespace brimwell {

// Each property read and click from a panel passes straight through here to the item, and the
// item's answer goes back as it is. The item is also the QObject parent, as QtDBus needs to find
// the adaptor, and it deletes the adaptor with itself.
StatusNotifierAdaptor::StatusNotifierAdaptor(StatusNotifierItem* item)
    : QDBusAbstractAdaptor(item), m_item(item) {}

QString StatusNotifierAdaptor::category() const { return QStringLiteral("ApplicationStatus"); }
QString StatusNotifierAdaptor::id() const { return QLatin1String(productID); }
QString StatusNotifierAdaptor::title() const { return m_item->title(); }
QString StatusNotifierAdaptor::status() const { return m_item->status(); }
QString StatusNotifierAdaptor::iconName() const { return m_item->iconName(); }
QString StatusNotifierAdaptor::iconThemePath() const { return m_item->iconThemePath(); }
DBusImageList StatusNotifierAdaptor::iconPixmap() const { return m_item->iconPixmap(); }
DBusToolTip StatusNotifierAdaptor::toolTip() const { return m_item->toolTip(); }
QString StatusNotifierAdaptor::label() const { return m_item->label(); }
QString StatusNotifierAdaptor::labelGuide() const { return m_item->labelGuide(); }
// StatusMenu registers itself under the same constant, so the path given to hosts matches the
// exported menu.
QDBusObjectPath StatusNotifierAdaptor::menu() const {
  return QDBusObjectPath(QLatin1String(kStatusMenuPath));
}

// Only this click is passed as primary, so only it can be dropped for coming under 500 ms after
// the menu opened.
void StatusNotifierAdaptor::Activate(int x, int y) { m_item->activate(x, y, true); }
void StatusNotifierAdaptor::SecondaryActivate(int x, int y) { m_item->activate(x, y); }
void StatusNotifierAdaptor::ContextMenu(int x, int y) { m_item->activate(x, y); }
void StatusNotifierAdaptor::XAyatanaSecondaryActivate(uint) { m_item->activate(0, 0); }
void StatusNotifierAdaptor::ProvideXdgActivationToken(const QString& token) {
  emit m_item->activationTokenProvided(token);
}
// Being a slot, it still gives the host a normal reply instead of an unknown-method error.
void StatusNotifierAdaptor::Scroll(int, const QString&) {}

}  // namespace brimwell
