// The status item as a StatusNotifierItem on the session bus.
#pragma once

#include <optional>

#include <QDBusConnection>
#include <QDBusServiceWatcher>
#include <QElapsedTimer>
#include <QPoint>
#include <QString>

#include "app/shell/status_item.h"
#include "app/shell/status_notifier_types.h"

namespace brimwell {

class StatusNotifierAdaptor;

// The bus name of the panels' item registry.
inline constexpr char kStatusNotifierWatcher[] = "org.kde.StatusNotifierWatcher";

// Our own org.kde.StatusNotifierItem: the object /StatusNotifierItem under the bus name
// org.kde.StatusNotifierItem-<pid>-<n>, registered with the watcher whenever one is on the
// bus (again after the panel restarts). Besides the icon images it writes the icon as a
// symbolic SVG into $XDG_RUNTIME_DIR/<productID>/ and names it: some hosts show a blank icon
// for images alone, and the hosts that recolour symbolic icons draw a named one in the
// panel's foreground; the text after the icon travels as XAyatanaLabel, with XAyatanaLabelGuide
// as its widest form so the panel does not jump. Each change signal is sent only when its
// value changed. Its menu is exported on the same connection at kStatusMenuPath. Never waits
// on the bus. Main thread only.
class StatusNotifierItem final : public StatusItem {
  Q_OBJECT

 public:
  explicit StatusNotifierItem(QDBusConnection bus = QDBusConnection::sessionBus(),
                              QObject* parent = nullptr);
  ~StatusNotifierItem() override;

  void setIcon(const StatusIcon& icon) override;
  void setSummary(const StatusSummary& summary) override;
  bool showsText() const override { return true; }
  void setMenu(QList<StatusMenuEntry> entries) override { m_menu.setEntries(std::move(entries)); }
  void revalidateMenu() override { m_menu.revalidate(); }

  // The name the watcher was given: ours once the bus granted it, else the connection's
  // unique name. Empty until the bus answered.
  const QString& serviceName() const { return m_serviceName; }

  // What the D-Bus properties read.
  QString title() const { return QStringLiteral("Brimwell"); }
  QString status() const { return QStringLiteral("Active"); }
  const QString& iconName() const { return m_iconName; }
  const QString& iconThemePath() const { return m_iconThemePath; }
  const DBusImageList& iconPixmap() const { return m_images; }
  const DBusToolTip& toolTip() const { return m_toolTip; }
  const QString& label() const { return m_label; }
  const QString& labelGuide() const { return m_labelGuide; }

  // Called by the adaptor for every kind of click; (0, 0) when the host gave no position.
  // A primary activation that comes within a moment of the host opening the menu belongs to
  // the same click and is dropped: GNOME's AppIndicator extension opens the menu on the
  // press of the first click and activates on its release.
  void activate(int x, int y, bool primary = false);

 signals:
  // The watcher accepted a registration of this item.
  void registered();

 private:
  void requestName();
  void registerWithWatcher();
  // Writes the icon as a symbolic SVG into the runtime folder and names it; leaves no name
  // when that fails (the images still reach the host).
  void writeIconFile(const StatusIcon& icon);

  QDBusConnection m_bus;
  StatusNotifierAdaptor* m_adaptor;
  StatusMenu m_menu;
  QElapsedTimer m_menuOpened;  // since the host last opened the menu
  QDBusServiceWatcher m_watcher;
  QString m_wantedName;
  QString m_serviceName;
  std::optional<StatusIcon> m_icon;
  QString m_iconName;
  QString m_iconThemePath;
  DBusImageList m_images;
  DBusToolTip m_toolTip;
  QString m_label;
  QString m_labelGuide;
};

}  // namespace brimwell
