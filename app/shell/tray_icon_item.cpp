// The tray icon fallback of the status item.
#include "app/shell/tray_icon_item.h"

#include <QCursor>

namespace brimwell {

TrayIconItem::TrayIconItem(QObject* parent) : StatusItem(parent) {
  // Until the shell sets the real icon: a tray slot without an icon stays invisible.
  setIcon(StatusIcon(StatusIcon::panelForeground(true)));
  connect(&m_tray, &QSystemTrayIcon::activated, this, &TrayIconItem::onActivated);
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

void TrayIconItem::onActivated(QSystemTrayIcon::ActivationReason reason) {
  // The second press of a double click comes only as DoubleClick: left alone, a double click
  // opens the popover and leaves it open, as a person double-clicking a tray icon expects.
  if (reason == QSystemTrayIcon::DoubleClick) return;
  const QRect geometry = m_tray.geometry();
  emit activated(geometry.isValid() ? QPoint(geometry.center().x(), geometry.bottom())
                                    : QCursor::pos());
}

}  // namespace brimwell
