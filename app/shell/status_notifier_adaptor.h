// The org.kde.StatusNotifierItem D-Bus interface of the status item.
#pragma once

#include <QDBusAbstractAdaptor>
#include <QDBusObjectPath>
#include <QString>

#include "app/shell/status_notifier_types.h"

namespace brimwell {

class StatusNotifierItem;

// Exports the item's state as the properties panels read, relays their clicks to the item,
// and carries the change signals. It holds no state: every property reads the item.
class StatusNotifierAdaptor : public QDBusAbstractAdaptor {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierItem")
  Q_PROPERTY(QString Category READ category)
  Q_PROPERTY(QString Id READ id)
  Q_PROPERTY(QString Title READ title)
  Q_PROPERTY(QString Status READ status)
  Q_PROPERTY(int WindowId READ windowId)
  Q_PROPERTY(QString IconName READ iconName)
  Q_PROPERTY(QString IconThemePath READ iconThemePath)
  Q_PROPERTY(brimwell::DBusImageList IconPixmap READ iconPixmap)
  Q_PROPERTY(QString OverlayIconName READ none)
  Q_PROPERTY(brimwell::DBusImageList OverlayIconPixmap READ noImages)
  Q_PROPERTY(QString AttentionIconName READ none)
  Q_PROPERTY(brimwell::DBusImageList AttentionIconPixmap READ noImages)
  Q_PROPERTY(QString AttentionMovieName READ none)
  Q_PROPERTY(brimwell::DBusToolTip ToolTip READ toolTip)
  Q_PROPERTY(bool ItemIsMenu READ itemIsMenu)
  Q_PROPERTY(QDBusObjectPath Menu READ menu)
  Q_PROPERTY(QString XAyatanaLabel READ label)
  Q_PROPERTY(QString XAyatanaLabelGuide READ labelGuide)

 public:
  explicit StatusNotifierAdaptor(StatusNotifierItem* item);

  QString category() const;
  QString id() const;
  QString title() const;
  QString status() const;
  int windowId() const { return 0; }
  QString iconName() const;
  QString iconThemePath() const;
  DBusImageList iconPixmap() const;
  DBusToolTip toolTip() const;
  // A left click activates the item (the popover); the menu is for the context click.
  bool itemIsMenu() const { return false; }
  QDBusObjectPath menu() const;
  QString label() const;
  QString labelGuide() const;
  QString none() const { return {}; }
  DBusImageList noImages() const { return {}; }

 public slots:
  // Primary click, middle click and context click: all open or close the popover at (x, y).
  // Hosts that draw the menu themselves show it on a context click and never call
  // ContextMenu; the others (a bar without menus) call it instead.
  void Activate(int x, int y);
  void SecondaryActivate(int x, int y);
  void ContextMenu(int x, int y);
  // The middle click of hosts with the Ayatana extension: no position, only the time.
  void XAyatanaSecondaryActivate(uint timestamp);
  // Hosts send this before the activation that should bring a window up.
  void ProvideXdgActivationToken(const QString& token);
  // The wheel over the item does nothing.
  void Scroll(int delta, const QString& orientation);

 signals:
  void NewTitle();
  void NewIcon();
  void NewToolTip();
  void NewStatus(const QString& status);
  void XAyatanaNewLabel(const QString& label, const QString& guide);

 private:
  StatusNotifierItem* m_item;
};

}  // namespace brimwell
