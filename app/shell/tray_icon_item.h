// The status item as an XEmbed tray icon, where no StatusNotifierItem host runs.
#pragma once

#include <optional>

#include <QMenu>
#include <QSystemTrayIcon>

#include "app/shell/status_item.h"

namespace brimwell {

// A QSystemTrayIcon in the panel's tray: the icon and the tooltip only, since a tray slot
// has no room for text. A left or middle click activates it, at the bottom centre of the
// icon's geometry, or, when the tray does not tell the geometry, at the cursor; a right click
// shows the menu, or activates it too while there is none. Needs a QApplication; shows
// itself on creation. Main thread only.
class TrayIconItem final : public StatusItem {
  Q_OBJECT

 public:
  explicit TrayIconItem(QObject* parent = nullptr);

  void setIcon(const StatusIcon& icon) override;
  void setSummary(const StatusSummary& summary) override;
  bool showsText() const override { return false; }
  void setMenu(QList<StatusMenuEntry> entries) override;
  void revalidateMenu() override;

  const QSystemTrayIcon& trayIcon() const { return m_tray; }

 private:
  void onActivated(QSystemTrayIcon::ActivationReason reason);

  QSystemTrayIcon m_tray;
  QMenu m_menu;
  QList<StatusMenuEntry> m_entries;
  std::optional<StatusIcon> m_icon;
};

}  // namespace brimwell
