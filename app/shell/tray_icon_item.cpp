// The tray icon fallback of the status item.
#include "app/shell/tray_icon_item.h"

#include <QCursor>

namespace brimwell {

TrayIconItem::TrayIconItem(QObject* parent) : StatusItem(parent) {
  // Until the shell sets the real icon: a tray slot without an icon stays invisible.
  setIcon(StatusIcon(StatusIcon::panelForeground(true)));
  connect(&m_tray, &QSystemTrayIcon::activated, this, &TrayIconItem::onActivated);
  connect(&m_menu, &QMenu::aboutToShow, this, &TrayIconItem::revalidateMenu);
  m_tray.show();
}

void TrayIconItem::setIcon(const StatusIcon& icon) {
  if (m_icon == icon) return;
  m_icon = icon;
  m_tray.setIcon(icon.icon());
}

void TrayIconItem::setSummary(const StatusSummary& summary) {
  // The tooltip is all a tray exposes, to sighted users and to screen readers alike.
  const QString text = summary.tooltipText();
  if (m_tray.toolTip() != text) m_tray.setToolTip(text);
}

void TrayIconItem::setMenu(QList<StatusMenuEntry> entries) {
  m_entries = std::move(entries);
  m_menu.clear();
  for (const StatusMenuEntry& entry : m_entries) {
    if (entry.label.isEmpty()) {
      m_menu.addSeparator();
    } else {
      QAction* action = m_menu.addAction(entry.label);
      if (entry.run) connect(action, &QAction::triggered, this, entry.run);
    }
  }
  revalidateMenu();
  m_tray.setContextMenu(m_entries.isEmpty() ? nullptr : &m_menu);
}

void TrayIconItem::revalidateMenu() {
  const QList<QAction*> actions = m_menu.actions();
  for (qsizetype i = 0; i < actions.size() && i < m_entries.size(); ++i) {
    actions[i]->setEnabled(!m_entries[i].enabled || m_entries[i].enabled());
  }
}

void TrayIconItem::onActivated(QSystemTrayIcon::ActivationReason reason) {
  // The second press of a double click comes only as DoubleClick: left alone, a double click
  // opens the popover and leaves it open, as a person double-clicking a tray icon expects.
  if (reason == QSystemTrayIcon::DoubleClick) return;
  // The toolkit shows the menu itself.
  if (reason == QSystemTrayIcon::Context && m_tray.contextMenu() != nullptr) return;
  const QRect geometry = m_tray.geometry();
  emit activated(geometry.isValid() ? QPoint(geometry.center().x(), geometry.bottom())
                                    : QCursor::pos());
}

}  // namespace brimwell
